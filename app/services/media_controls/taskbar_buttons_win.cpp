/*
 * Puts three buttons and a progress bar on the window's taskbar button and turns clicks and media
 * keys into commands for the sink. Attach() lets the taskbar's messages through and makes the
 * buttons, and HandleMessage() makes them again for each new taskbar. Update() keeps the state and
 * sends only differences; m_taskbar and m_buttonsMade gate those sends, so a state that arrives
 * before the buttons exist is kept and goes out when they are made. The icons are drawn in memory
 * by the constructor and live until the destructor, since every refresh of the buttons reuses
 * their handles.
 */
#include "taskbar_buttons_win.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

// The order matters: the values index m_icons, and the constructor walks them from GlyphPrevious
// to GlyphNext.
enum Glyph { GlyphPrevious, GlyphPlay, GlyphPause, GlyphNext };

// Glyph coordinates from 0 to 1, with y growing downwards like the rows of the top-down bitmap.
struct Point
{
    double x, y;
};

// Inside a convex polygon given clockwise or counter-clockwise.
bool inside(const std::vector<Point> &poly, double x, double y)
{
    // The sign of the cross product tells on which side of an edge the point lies; inside a convex
    // shape it is the same for all edges. For the play triangle, (0.5, 0.5) gives three positive
    // values, while (0.1, 0.5) gives a positive one for the first edge and a negative one for the
    // last, so it is outside. Zero sets neither flag: a point on an edge counts as inside.
    bool positive = false, negative = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point &a = poly[i];
        const Point &b = poly[(i + 1) % poly.size()];
        const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        positive |= cross > 0;
        negative |= cross < 0;
    }
    return !(positive && negative);
}

// The glyph's shapes in a unit square (the media symbols everyone knows).
std::vector<std::vector<Point>> shapesOf(Glyph glyph)
{
    // Each polygon must be convex for inside(), so a glyph with separate parts is a list of
    // polygons: two bars for pause, a bar and a triangle for previous and next.
    switch (glyph) {
    case GlyphPlay:
        return {{{0.28, 0.18}, {0.82, 0.5}, {0.28, 0.82}}};
    case GlyphPause:
        return {{{0.24, 0.18}, {0.42, 0.18}, {0.42, 0.82}, {0.24, 0.82}},
                {{0.58, 0.18}, {0.76, 0.18}, {0.76, 0.82}, {0.58, 0.82}}};
    case GlyphPrevious:
        return {{{0.2, 0.2}, {0.32, 0.2}, {0.32, 0.8}, {0.2, 0.8}}, {{0.8, 0.2}, {0.8, 0.8}, {0.34, 0.5}}};
    case GlyphNext:
        return {{{0.68, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.68, 0.8}}, {{0.2, 0.2}, {0.66, 0.5}, {0.2, 0.8}}};
    }
    return {};
}

// A white glyph on transparency, smoothed by 4 x 4 samples per pixel, as a 32-bit icon.
HICON makeIcon(Glyph glyph, int size)
{
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    header.bV5Height = -size; // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    // With BI_BITFIELDS the masks below fix a pixel as 0xAARRGGBB, the layout that the shifts in
    // the loop write.
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color)
        return nullptr;
    const auto shapes = shapesOf(glyph);
    // This memory belongs to the bitmap and goes away with DeleteObject(color). Rows of 32-bit
    // pixels need no padding, hence the plain y * size + x index.
    auto *pixels = static_cast<std::uint32_t *>(bits);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid within the pixel: at size 16, the
                    // first pixel is sampled at 0.125, 0.375, 0.625 and 0.875 sixteenths.
                    const double u = (x + (sx + 0.5) / 4.0) / size, v = (y + (sy + 0.5) / 4.0) / size;
                    // A sample counts once even if shapes overlap, so covered never exceeds 16.
                    covered += std::any_of(shapes.begin(), shapes.end(),
                                           [&](const auto &shape) { return inside(shape, u, v); });
                }
            }
            // Premultiplied white: every channel equals the coverage.
            const std::uint32_t a = std::uint32_t(std::lround(covered * 255.0 / 16.0));
            // With 8 of 16 samples covered, 127.5 rounds to 128 and the pixel is 0x80808080; 16
            // give 0xFFFFFFFF, and none leaves it fully transparent.
            pixels[y * size + x] = (a << 24) | (a << 16) | (a << 8) | a;
        }
    }
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = color;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it
    // succeeded.
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

} // namespace

TaskbarButtons::TaskbarButtons(HWND window, CommandSink sink, TaskbarTexts texts)
    : m_window(window), m_sink(std::move(sink)), m_texts(std::move(texts))
{
    const int size = GetSystemMetrics(SM_CXSMICON);
    // GetSystemMetrics gives 0 on failure; 16 pixels are used then. An icon that cannot be made
    // stays null, which the destructor checks.
    for (int g = GlyphPrevious; g <= GlyphNext; ++g)
        m_icons[g] = makeIcon(Glyph(g), size > 0 ? size : 16);
    // The id under which shell hook messages arrive. It is 0 if registering fails, so
    // HandleMessage() tests it before comparing.
    m_shellMessage = RegisterWindowMessageW(L"SHELLHOOK");
}

TaskbarButtons::~TaskbarButtons()
{
    if (m_shellHook)
        DeregisterShellHookWindow(m_window);
    // The window belongs to someone else and may outlive this object; its button would otherwise
    // keep the last progress.
    if (m_taskbar && m_buttonsMade)
        m_taskbar->SetProgressState(m_window, TBPF_NOPROGRESS);
    m_taskbar.Reset();
    for (HICON icon : m_icons) {
        if (icon)
            DestroyIcon(icon);
    }
}

UINT TaskbarButtons::TaskbarButtonCreatedMessage()
{
    // Registering the same string gives the same id in every process of the session, which is how
    // the taskbar's message is recognised here.
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

HRESULT TaskbarButtons::Attach()
{
    // The taskbar sends this message to every window of the process that may receive it; a
    // program run with other rights than Explorer would not get it without this.
    ChangeWindowMessageFilterEx(m_window, TaskbarButtonCreatedMessage(), MSGFLT_ALLOW, nullptr);
    // Clicks on the thumbnail buttons come from the taskbar's process as WM_COMMAND and need the
    // same permission.
    ChangeWindowMessageFilterEx(m_window, WM_COMMAND, MSGFLT_ALLOW, nullptr);
    // Guarded so that a second Attach() does not register the window again.
    if (!m_shellHook)
        m_shellHook = RegisterShellHookWindow(m_window) != FALSE;
    return MakeButtons();
}

HRESULT TaskbarButtons::MakeButtons()
{
    // A new taskbar knows nothing of the old one's buttons: start over with a new list.
    m_taskbar.Reset();
    m_buttonsMade = false;
    m_progressState = TBPF_NOPROGRESS;
    // No real value can equal this, as they run from 0 to 1000, so the next position is sent even
    // if the old taskbar already had it.
    m_progressPermille = ~0ULL;
    ComPtr<ITaskbarList3> taskbar;
    HRESULT hr = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&taskbar));
    if (SUCCEEDED(hr))
        hr = taskbar->HrInit();
    if (SUCCEEDED(hr)) {
        THUMBBUTTON buttons[3];
        FillButtons(buttons);
        hr = taskbar->ThumbBarAddButtons(m_window, 3, buttons);
    }
    // Kept on failure too. m_taskbar is still null then, so SendButtons() and SendProgress() do
    // nothing until a later call here succeeds.
    m_buttonsResult = hr;
    if (FAILED(hr))
        return hr;
    m_taskbar = taskbar;
    m_buttonsMade = true;
    ++m_buttonsAdded;
    // Forced, so the new taskbar is told the state even when it equals the TBPF_NOPROGRESS just
    // reset above.
    SendProgress(true);
    return hr;
}

void TaskbarButtons::FillButtons(THUMBBUTTON (&buttons)[3]) const
{
    // The tip member refers straight into m_texts: both arms of the play/pause choice are lvalues
    // of one type, so no temporary is bound. While playing, the middle button offers pause, and
    // the reverse.
    const struct
    {
        UINT id;
        HICON icon;
        const std::wstring &tip;
        bool enabled;
    } specs[3] = {
        {kPrevious, m_icons[GlyphPrevious], m_texts.previous, m_state.hasMedia && m_state.canPrevious},
        {kPlayPause, m_icons[m_state.playing ? GlyphPause : GlyphPlay],
         m_state.playing ? m_texts.pause : m_texts.play, m_state.hasMedia},
        {kNext, m_icons[GlyphNext], m_texts.next, m_state.hasMedia && m_state.canNext},
    };
    for (int i = 0; i < 3; ++i) {
        THUMBBUTTON &b = buttons[i];
        b = THUMBBUTTON{};
        b.dwMask = THB_ICON | THB_TOOLTIP | THB_FLAGS;
        b.iId = specs[i].id;
        b.hIcon = specs[i].icon;
        // The field is a fixed array: _TRUNCATE cuts a longer translation and still ends it with a
        // null, where a plain bounded copy would call the invalid-parameter handler.
        wcsncpy_s(b.szTip, ARRAYSIZE(b.szTip), specs[i].tip.c_str(), _TRUNCATE);
        b.dwFlags = specs[i].enabled ? THBF_ENABLED : THBF_DISABLED;
    }
}

std::wstring TaskbarButtons::Tooltip(UINT id) const
{
    // Built afresh from the current state and texts, so it answers even without a taskbar; an
    // unknown id gives an empty string.
    THUMBBUTTON buttons[3];
    FillButtons(buttons);
    for (const THUMBBUTTON &b : buttons) {
        if (b.iId == id)
            return b.szTip;
    }
    return {};
}

bool TaskbarButtons::Enabled(UINT id) const
{
    THUMBBUTTON buttons[3];
    FillButtons(buttons);
    for (const THUMBBUTTON &b : buttons) {
        // THBF_ENABLED is zero and cannot be tested as a bit, so the disabled flag is.
        if (b.iId == id)
            return !(b.dwFlags & THBF_DISABLED);
    }
    return false;
}

void TaskbarButtons::SetTexts(const TaskbarTexts &texts)
{
    m_texts = texts;
    SendButtons();
}

void TaskbarButtons::Update(const TaskbarState &state)
{
    // Compared before m_state is overwritten. Position and length are left out because no button
    // depends on them, so an ordinary position tick does not resend icons and tooltips.
    const bool buttonsDiffer = state.hasMedia != m_state.hasMedia || state.playing != m_state.playing ||
                               state.canPrevious != m_state.canPrevious || state.canNext != m_state.canNext;
    m_state = state;
    if (buttonsDiffer)
        SendButtons();
    SendProgress(false);
}

void TaskbarButtons::SendButtons()
{
    if (!m_taskbar || !m_buttonsMade)
        return;
    THUMBBUTTON buttons[3];
    FillButtons(buttons);
    m_taskbar->ThumbBarUpdateButtons(m_window, 3, buttons);
}

void TaskbarButtons::SendProgress(bool force)
{
    if (!m_taskbar || !m_buttonsMade)
        return;
    const bool shown = m_state.hasMedia && m_state.lengthMs > 0;
    const TBPFLAG state = !shown ? TBPF_NOPROGRESS : m_state.playing ? TBPF_NORMAL : TBPF_PAUSED;
    if (force || state != m_progressState) {
        m_taskbar->SetProgressState(m_window, state);
        m_progressState = state;
        // Forgotten so that the position goes out again with the new state: pausing at 400 sends
        // TBPF_PAUSED and then 400 once more.
        m_progressPermille = ~0ULL;
    }
    if (!shown)
        return;
    // The bar is a few dozen pixels wide: a thousandth is finer than it can show, and the taskbar
    // lives in another process, so a frame's position change is not worth a call.
    const long long position = std::clamp(m_state.positionMs, 0LL, m_state.lengthMs);
    // The length is above zero here, since shown requires it. Division rounds down: 61,500 of
    // 180,000 ms is 341, and the next call goes out at 61,560 ms, with 342.
    const ULONGLONG permille = ULONGLONG(position * 1000 / m_state.lengthMs);
    if (permille == m_progressPermille)
        return;
    m_progressPermille = permille;
    m_taskbar->SetProgressValue(m_window, permille, 1000);
}

// Shared by WM_APPCOMMAND, the media virtual keys and the shell hook. The command is written only
// when the result is true; callers pass an uninitialised one and must not read it otherwise.
bool TaskbarButtons::CommandOfAppCommand(int appCommand, TaskbarCommand &command)
{
    switch (appCommand) {
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        command = TaskbarCommand::PlayPause;
        return true;
    case APPCOMMAND_MEDIA_PLAY:
        command = TaskbarCommand::Play;
        return true;
    case APPCOMMAND_MEDIA_PAUSE:
        command = TaskbarCommand::Pause;
        return true;
    case APPCOMMAND_MEDIA_STOP:
        command = TaskbarCommand::Stop;
        return true;
    case APPCOMMAND_MEDIA_NEXTTRACK:
        command = TaskbarCommand::Next;
        return true;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        command = TaskbarCommand::Previous;
        return true;
    default:
        return false;
    }
}

// True even with an empty sink: the message still counts as handled, and HandleMessage() passes
// this result on.
bool TaskbarButtons::Run(TaskbarCommand command)
{
    if (m_sink)
        m_sink(command);
    return true;
}

bool TaskbarButtons::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // A registered message id is known only at run time, so it cannot be a case label in the
    // switch below.
    if (message == TaskbarButtonCreatedMessage()) {
        MakeButtons();
        *result = 0;
        return true;
    }
    switch (message) {
    case WM_COMMAND:
        // The high word tells thumbnail clicks from menu, accelerator and control commands, whose
        // ids could also be 1 to 3; those stay with the window's owner.
        if (HIWORD(wParam) != THBN_CLICKED)
            return false;
        *result = 0;
        switch (LOWORD(wParam)) {
        case kPrevious:
            return Run(TaskbarCommand::Previous);
        case kPlayPause:
            return Run(TaskbarCommand::PlayPause);
        case kNext:
            return Run(TaskbarCommand::Next);
        default:
            return false;
        }
    case WM_APPCOMMAND: {
        // Answered TRUE, so it goes no further (neither to the parent nor to the shell hook): one
        // press, one action.
        TaskbarCommand command;
        if (!CommandOfAppCommand(GET_APPCOMMAND_LPARAM(lParam), command))
            return false;
        *result = TRUE;
        return Run(command);
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        // The media keys act here, on their first press, and never reach the toolkit (whose key
        // map would act on them too) nor the default processing (which would turn them into a
        // WM_APPCOMMAND acting again).
        int appCommand = 0;
        switch (wParam) {
        case VK_MEDIA_PLAY_PAUSE:
            appCommand = APPCOMMAND_MEDIA_PLAY_PAUSE;
            break;
        case VK_MEDIA_STOP:
            appCommand = APPCOMMAND_MEDIA_STOP;
            break;
        case VK_MEDIA_NEXT_TRACK:
            appCommand = APPCOMMAND_MEDIA_NEXTTRACK;
            break;
        case VK_MEDIA_PREV_TRACK:
            appCommand = APPCOMMAND_MEDIA_PREVIOUSTRACK;
            break;
        // Ordinary keys go on to the window's owner untouched.
        default:
            return false;
        }
        *result = 0;
        // Releases and repeats are consumed as well, but run nothing.
        const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        // Bit 30 holds the key's previous state: it is set on a key-down that comes while the key
        // is already held, so holding a key gives one command.
        const bool repeat = (lParam & (1 << 30)) != 0;
        TaskbarCommand command;
        if (press && !repeat && CommandOfAppCommand(appCommand, command))
            Run(command);
        return true;
    }
    default:
        break;
    }
    // Keys typed while another program has the focus, which that program left unhandled.
    if (m_shellMessage && message == m_shellMessage && wParam == HSHELL_APPCOMMAND) {
        // The shell's message packs its lParam as WM_APPCOMMAND does, so the same macro reads it.
        TaskbarCommand command;
        if (!CommandOfAppCommand(GET_APPCOMMAND_LPARAM(lParam), command))
            return false;
        *result = TRUE;
        return Run(command);
    }
    return false;
}
