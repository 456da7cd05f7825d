#pragma once
// The player on the Windows taskbar, without Qt: a thumbnail toolbar (previous, play/pause, next)
// under the taskbar button's preview, whose play/pause icon and tooltip follow the state; the
// playback progress on the button itself (paused in the paused colour); and the media keys
// (WM_APPCOMMAND, the media virtual keys, and the shell hook for keys typed while another program
// has the focus). Every click and key becomes one command for the sink.
//
// The window's owner hands every message of the window to HandleMessage (the application from its
// native event filter, the tests from their window procedure). The taskbar may restart (Explorer
// ends, a new one starts): its TaskbarButtonCreated message makes the buttons anew. COM must be
// initialised on the thread (the toolkit does it for its UI thread).

#include <functional>
#include <string>

#include <shobjidl.h>
#include <windows.h>
#include <wrl/client.h>

enum class TaskbarCommand { Previous, PlayPause, Next, Play, Pause, Stop };

struct TaskbarState
{
    bool hasMedia = false;
    bool playing = false;
    bool canPrevious = false;
    bool canNext = false;
    // Milliseconds; no progress on the button without a length (nothing loaded, a live stream).
    long long positionMs = 0;
    long long lengthMs = 0;
};

// The tooltips, in the interface language.
struct TaskbarTexts
{
    std::wstring previous = L"Previous";
    std::wstring play = L"Play";
    std::wstring pause = L"Pause";
    std::wstring next = L"Next";
};

class TaskbarButtons
{
public:
    using CommandSink = std::function<void(TaskbarCommand)>;

    // Button ids, as WM_COMMAND carries them.
    static constexpr UINT kPrevious = 1;
    static constexpr UINT kPlayPause = 2;
    static constexpr UINT kNext = 3;

    TaskbarButtons(HWND window, CommandSink sink, TaskbarTexts texts = {});
    TaskbarButtons(const TaskbarButtons &) = delete;
    TaskbarButtons &operator=(const TaskbarButtons &) = delete;
    ~TaskbarButtons();

    // Makes the buttons on the window's taskbar button (when that exists already: a window shown
    // before this object) and listens to the shell for media keys. The result of adding the buttons;
    // they are made again at each TaskbarButtonCreated.
    HRESULT Attach();
    // The buttons and the progress follow the state; only what differs is sent to the taskbar.
    void Update(const TaskbarState &state);
    void SetTexts(const TaskbarTexts &texts);
    // A message of the window: true when it was this object's, with the window procedure's result.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);

    // What the taskbar was last told, for tests and diagnostics.
    HRESULT ButtonsResult() const { return m_buttonsResult; }
    int ButtonsAdded() const { return m_buttonsAdded; }
    std::wstring Tooltip(UINT id) const;
    bool Enabled(UINT id) const;
    TBPFLAG ProgressState() const { return m_progressState; }
    ULONGLONG ProgressPermille() const { return m_progressPermille; }

    static UINT TaskbarButtonCreatedMessage();

private:
    HRESULT MakeButtons();
    void FillButtons(THUMBBUTTON (&buttons)[3]) const;
    void SendButtons();
    void SendProgress(bool force);
    bool Run(TaskbarCommand command);
    static bool CommandOfAppCommand(int appCommand, TaskbarCommand &command);

    HWND m_window;
    CommandSink m_sink;
    TaskbarTexts m_texts;
    Microsoft::WRL::ComPtr<ITaskbarList3> m_taskbar;
    HICON m_icons[4] = {}; // previous, play, pause, next
    bool m_buttonsMade = false;
    bool m_shellHook = false;
    UINT m_shellMessage = 0;
    HRESULT m_buttonsResult = E_PENDING;
    int m_buttonsAdded = 0;
    TaskbarState m_state;
    TBPFLAG m_progressState = TBPF_NOPROGRESS;
    ULONGLONG m_progressPermille = ~0ULL;
};
