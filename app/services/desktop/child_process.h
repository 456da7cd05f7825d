#pragma once

// Running one of the system's console programs (reg, regsvr32) from a windowed program: no console
// window appears, standard output is collected, and the caller waits. Windows only, no Qt.

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct ChildResult
{
    unsigned long exitCode = 0;
    std::string output; // standard output, as the program wrote it (its console code page)
};

// Runs `program` (a full path: nothing is looked up) with `arguments` and waits for it. Standard
// input and error are the null device. Nothing when it cannot be started, or when it has not ended
// after `timeoutMs` (it is then ended).
std::optional<ChildResult> runChild(const std::wstring &program, const std::vector<std::wstring> &arguments,
                                    unsigned long timeoutMs);

// One argument as the C runtime's command-line parser reads it back unchanged (quotes only when
// needed; backslashes doubled only before a quote).
std::wstring quoteArgument(const std::wstring &argument);

} // namespace desktop
