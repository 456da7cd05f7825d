/*
 * Settles which process is the running instance and carries a later start's arguments to it.
 * RuntimeFolder() picks a per-user folder that holds a lock file and a socket; whoever holds the
 * flock is the owner and listens on the socket. A start that finds the lock busy calls
 * HandOffOrTakeOver(), which sends its arguments with SendRecord() and, if they are not accepted,
 * tries the lock again in case the owner has ended.
 */
#include "single_instance_unix.h"

#include "instance_record.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance {
namespace {

using Clock = std::chrono::steady_clock;

// A folder we may put the lock and socket in: a real directory (not a link), ours, closed to others.
bool isPrivateFolder(const std::string &path)
{
    struct stat st
    {
    };
    // lstat() describes a link itself rather than its target, so a link fails the directory test
    // below.
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    // The mask picks the group and other bits: 0700 passes, while 0750 leaves 050 and fails.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool makePrivateFolder(const std::string &path)
{
    // An existing folder is no error here, since an earlier start may have made it; the check
    // below decides in both cases.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}

bool fitsSocketAddress(const std::string &path)
{
    // Strictly less, to leave room for the closing NUL that fillAddress() copies along.
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

bool fillAddress(const std::string &path, sockaddr_un &addr)
{
    if (!fitsSocketAddress(path))
        return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool sameUserPeer(int fd)
{
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll() would take that as waiting without limit. Less than a
    // millisecond left also counts as 0, which callers treat as time run out.
    return left > 0 ? int(left) : 0;
}

bool sendAll(int fd, const std::string &bytes, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // process. MSG_DONTWAIT reports a full buffer as EAGAIN, so the wait happens in poll()
        // under the deadline.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            const int wait = remainingMs(deadline);
            if (wait == 0 || ::poll(&p, 1, wait) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> RuntimeFolder()
{
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && isPrivateFolder(runtime)) {
        const std::string folder = std::string(runtime) + "/kavro-player";
        // The socket path's length is tested along with the folder, so a runtime path that is too
        // long falls through to the temporary folder.
        if (makePrivateFolder(folder) && fitsSocketAddress(SocketPath(folder)))
            return folder;
    }
    std::string tmp = "/tmp";
    if (const char *t = std::getenv("TMPDIR"); t && *t == '/')
        tmp = t;
    // The user id keeps the folders of different users apart in a shared temporary folder.
    const std::string folder = tmp + "/kavro-player-" + std::to_string(::getuid());
    if (makePrivateFolder(folder) && fitsSocketAddress(SocketPath(folder)))
        return folder;
    return std::nullopt;
}

std::string LockPath(const std::string &folder)
{
    return folder + "/instance.lock";
}

std::string SocketPath(const std::string &folder)
{
    return folder + "/instance.sock";
}

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string &folder)
{
    // flock() locks belong to the open file, so a lock still held through the old descriptor would
    // make this call report Busy against itself.
    Release();
    // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise hold the
    // lock after this process ends. O_NOFOLLOW makes the open fail if the lock path is a link.
    const int fd = ::open(LockPath(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Failed;
    // flock() dies with the process, so a crashed instance never leaves a stale lock behind.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // Read before close(), which may change errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::Busy : Result::Failed;
    }
    m_fd = fd;
    return Result::Owner;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// Other arguments starting with "--" count as file names: in folder "/m", "--x" becomes "/m/--x".
bool IsKnownSwitch(std::string_view arg)
{
    return arg == "--add" || arg == "--unregister";
}

std::vector<std::string> NormaliseArguments(const std::vector<std::string> &args, const std::string &cwd)
{
    std::vector<std::string> items;
    for (const auto &arg : args) {
        if (arg.empty())
            continue;
        const bool link = arg.size() >= 3 && arg.find("://") != std::string::npos;
        if (IsKnownSwitch(arg) || link || (arg.front() != '/' && cwd.empty())) {
            items.push_back(arg);
            continue;
        }
        // Like GetFullPathNameW: "." and ".." are resolved on the text, the file need not exist.
        const std::string joined = arg.front() == '/' ? arg : cwd + "/" + arg;
        // In folder "/m/x", "../a.mkv" becomes "/m/a.mkv", so the receiver does not need the
        // sender's working folder.
        std::string full = std::filesystem::path(joined).lexically_normal().string();
        items.push_back(full.empty() ? arg : full);
    }
    return items;
}

int SendRecord(const std::string &socketPath, unsigned long long tag, const std::string &payload,
               int timeoutMs)
{
    sockaddr_un addr{};
    if (!fillAddress(socketPath, addr) || payload.size() > 0xFFFFFFFFu)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // One deadline covers connecting, sending and waiting for the reply together, not each step.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int reply = -1;
    // A loop that runs once, so that a break from any step reaches the single close() below.
    do {
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            if (errno != EAGAIN && errno != EINPROGRESS)
                break;
            // A full backlog: wait until the running instance accepts.
            pollfd p{fd, POLLOUT, 0};
            int err = 0;
            socklen_t len = sizeof err;
            if (::poll(&p, 1, remainingMs(deadline)) <= 0 ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
                break;
        }
        // The folder is private already; the peer check also keeps root-owned leftovers out.
        if (!sameUserPeer(fd))
            break;
        if (!sendAll(fd, socketHeader(tag, std::uint32_t(payload.size())) + payload, deadline))
            break;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            const int wait = remainingMs(deadline);
            const int ready = wait == 0 ? 0 : ::poll(&p, 1, wait);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            unsigned char byte = 0;
            const ssize_t n = ::recv(fd, &byte, 1, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // A peer that closes without answering gives n == 0, and the result stays -1, distinct
            // from a refusal (0).
            if (n == 1)
                reply = byte;
            break;
        }
    } while (false);
    ::close(fd);
    return reply;
}

HandOff HandOffOrTakeOver(InstanceLock &lock, const std::string &folder, const std::vector<std::string> &args)
{
    std::string cwd;
    // With a null buffer getcwd() allocates the result, hence the free(). If it fails, cwd stays
    // empty and relative names are sent as typed.
    if (char *c = ::getcwd(nullptr, 0)) {
        cwd = c;
        std::free(c);
    }
    // The bytes as given: the receiver turns names that are not UTF-8 into links that keep them.
    const std::string payload = joinByteItems(NormaliseArguments(args, cwd));
    const std::string path = SocketPath(folder);

    const auto deadline = Clock::now() + std::chrono::milliseconds(15000);
    for (;;) {
        // A refusal and a missing answer are handled alike: the owner may be closing, so the lock
        // is tried next.
        if (SendRecord(path, kSocketRecordTag, payload, 10000) == kReplyAccepted)
            return HandOff::Delivered;
        if (lock.Acquire(folder) == InstanceLock::Result::Owner)
            return HandOff::Owner;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Checked only between rounds. A send that begins just before the 15 s are up can still
        // take its own 10 s.
        if (Clock::now() >= deadline)
            return HandOff::Failed;
    }
}

// Call this only while holding the instance lock: it removes whatever socket is at the path, which
// would cut off a live owner.
int ListenInstanceSocket(const std::string &folder)
{
    const std::string path = SocketPath(folder);
    sockaddr_un addr{};
    if (!fillAddress(path, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    ::unlink(path.c_str()); // a socket left by an instance that crashed
    // bind() creates the socket file with the umask applied, so it is closed to other users from
    // the start. The umask belongs to the whole process and is put back right after.
    const mode_t old = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::umask(old);
    // From here on, up to about 64 connections can wait in the backlog while the application is
    // still loading.
    if (!bound || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace instance
