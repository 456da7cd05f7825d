#pragma once
// One running instance per user on Linux and other Unix systems: an advisory lock held by the
// running instance for its whole life, and a local socket beside it on which later starts hand over
// their command line. Both live in a folder only this user can enter.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace instance {

// $XDG_RUNTIME_DIR/kavro-player when the runtime folder is a private folder of this user, else a
// 0700 folder of the user's own in the temporary folder. std::nullopt when neither can be trusted
// (then there is no single-instance hand-off at all).
std::optional<std::string> RuntimeFolder();

std::string LockPath(const std::string &folder);
std::string SocketPath(const std::string &folder);

class InstanceLock
{
public:
    enum class Result { Owner, Busy, Failed };
    InstanceLock() = default;
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    ~InstanceLock();
    Result Acquire(const std::string &folder);
    void Release();

private:
    int m_fd = -1;
};

// The switches the program knows: they travel as they are.
bool IsKnownSwitch(std::string_view arg);

// Arguments as the running instance receives them: empty ones left out, the known switches and
// links unchanged, everything else made absolute against `cwd` (lexically; existence is not
// tested). A name that merely looks like a switch ("--unregister.mkv") is a file in this start's
// folder: passed as it stands, the running instance would look for it in its own.
std::vector<std::string> NormaliseArguments(const std::vector<std::string> &args, const std::string &cwd);

// What became of a start that found the lock taken.
enum class HandOff {
    Delivered, // the running instance answered 1
    Owner,     // the running instance ended meanwhile: `lock` is this start's now
    Failed,    // no answer within the time
};

// Sends the normalised arguments to the running instance, retrying every 50 ms for 15 s; one
// attempt waits at most 10 s for the answer. Between attempts the lock is tried again: a player
// that closes refuses hand-offs, then lets go of the lock as it ends, and this start becomes the
// player with its own arguments instead of handing them to one that is going.
HandOff HandOffOrTakeOver(InstanceLock &lock, const std::string &folder,
                          const std::vector<std::string> &args);

// Sends one raw record (tag, payload bytes) once and returns the reply byte, or -1 when nothing
// answered within the time-out. Used by the hand-off and by tests that send malformed records.
int SendRecord(const std::string &socketPath, unsigned long long tag, const std::string &payload,
               int timeoutMs);

// The running instance's listening socket (close-on-exec, non-blocking). Replaces a stale socket
// file: only the lock owner calls this. -1 on failure.
int ListenInstanceSocket(const std::string &folder);

} // namespace instance
