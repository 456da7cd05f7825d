#include "toolkit_platform.h"

namespace toolkitplatform {

// Qt's defaults suit Linux.
void prepare() {}

} // namespace toolkitplatform
