#pragma once

// Whether the program runs from a Store (packaged) installation. Such an installation is managed by
// the system: the program then writes no file associations, registers no thumbnail provider and
// leaves updates to the Store. No Qt: the Windows pieces built without it use it too.

#include <string_view>

namespace desktop {

// True when the path, lower-cased, contains "\windowsapps\" (the folder packaged apps run from).
// Only ASCII letters are lower-cased: the text searched for is ASCII.
bool isStorePath(std::u16string_view path);
bool isStorePath(std::string_view utf8Path);

// The test applied to the full path of the running executable.
bool isStoreInstall();

} // namespace desktop
