#pragma once
// What the toolkit needs on one platform, set before the first window is made
// (Startup::prepareToolkit calls it once).

namespace toolkitplatform {

void prepare();

} // namespace toolkitplatform
