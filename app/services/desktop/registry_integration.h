#pragma once

// The Windows desktop integration: the file associations (a registry script imported with `reg`,
// refreshed only when the stamp changed) and the thumbnail provider's registration (`regsvr32` on
// kavro_thumbs.dll when the registry points elsewhere). Every key is the current user's; nothing
// needs elevation. Blocking calls without Qt: the application runs them on a worker thread, and the
// tests under Wine run these same functions with Wine's own reg and regsvr32. Every failure is
// silent: the next start tries again.

#include "child_process.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace registry {

// What the work takes from the system. The program uses currentSystem(); tests place the program
// elsewhere and watch the processes started.
struct System
{
    std::wstring runningExecutable; // full path of the running program
    std::wstring tempFolder;        // the user's temporary folder
    std::wstring systemFolder;      // where reg.exe and regsvr32.exe live
    std::function<std::optional<desktop::ChildResult>(const std::wstring &program,
                                                      const std::vector<std::wstring> &arguments)>
        run;
};
System currentSystem();

// The program the associations start: kavro_player.exe beside the running executable when it
// exists, else the running executable itself.
std::wstring programPath(const System &system);

// Nothing for a Store installation. Otherwise, when the stored stamp differs from the current one
// (or cannot be read), imports the registration script in the language `lang` ("fr" or "en").
void registerFileAssociations(const System &system, const std::wstring &lang);

// Imports the removal script (also for a Store installation). True when `reg import` succeeded.
bool unregisterFileAssociations(const System &system);

// Nothing for a Store installation or without kavro_thumbs.dll beside the running executable.
// Otherwise runs `regsvr32 /s` on it unless the registry already names that file (any letter case).
void registerThumbnails(const System &system);

// Writes the script to `fileName` in the temporary folder, imports it with `reg import` and
// deletes the file whatever happened. True when `reg` exited with 0.
bool importScript(const System &system, std::u16string_view script, std::u16string_view fileName);

} // namespace registry
