// The native window over the dialog model. A humble object: it builds the
// controls, copies their state into TForm1 before every handler and back
// after it, and does what the model asks through FormView. Every decision
// (validation, what a key does, what the list holds) stays in the model.
#include "app/win32/Win32Dialog.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <imm.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/FormView.h"
#include "app/Unit1.h"
#include "app/win32/Win32Resources.h"

namespace jw {
namespace {

// Fills the form and the containers through brush_, and stands behind label, radio and caption
// text through SetBkColor. Both uses must keep the same value, or the text would sit on visibly
// different patches.
constexpr COLORREF kMoneyGreen = RGB(192, 220, 192);
// Size of the client area, without caption and borders. Build lays the children out by hand to
// fill it: the upper group is 209 high and the panel 41, together 250, so a change here needs a
// change there.
constexpr int kClientWidth = 542;
constexpr int kClientHeight = 250;
// There is no sizing border and no maximise box, because the children sit at fixed positions.
// WS_VISIBLE is left out too: the window stays hidden until Run has filled and placed it.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets the dialog manager descend into children when Tab moves. The containers
// carry it as well; without it on each level, the controls nested inside could not be reached.
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
constexpr DWORD kContainerStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr wchar_t kFormClass[] = L"t638Form";
constexpr wchar_t kContainerClass[] = L"t638Container";

// Button1 and Button2 carry the ids the dialog manager sends for Enter and
// Escape, so both keys arrive as clicks on them.
enum ControlId : int {
  kIdButton1 = IDOK,
  kIdButton2 = IDCANCEL,
  kIdGroupBox1 = 100,
  kIdPanel1,
  kIdLabel1,
  kIdLabel2,
  kIdEdit1,
  kIdEdit2,
  kIdRadioGroup2,
  kIdRadioGroup1,
  kIdButton3,
  kIdButton4,
  kIdListBox1,
  // RadioItems::Owns recognises items by id range, here 200 to 201 and 220 to 228. The ranges must
  // not overlap each other or the ids above, or a click would be credited to the wrong group.
  kIdUnitItem0 = 200,   // RadioGroup2's items follow
  kIdPlaceItem0 = 220,  // RadioGroup1's items follow
};

// Pixels, relative to the client area of the parent window.
struct Bounds {
  int left, top, width, height;
};

// What a container draws around its children.
enum class Frame : LONG_PTR { Group, Bevel };

// Relies on wchar_t being 16 bits wide on Windows. The pointer is borrowed from s, so it may be
// passed to a call but not kept once s changes or goes away.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The buffer has one unit more than the reported length, since GetWindowTextW counts the
// terminator in the size it is given but not in its result. Cutting to that result drops the
// terminator, and an empty or failed read gives an empty string.
std::u16string TextOf(HWND h) {
  std::u16string s(static_cast<size_t>(GetWindowTextLengthW(h)) + 1, u'\0');
  const int n = GetWindowTextW(h, reinterpret_cast<wchar_t*>(s.data()), static_cast<int>(s.size()));
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

bool IsPushButton(int id) {
  return id == kIdButton1 || id == kIdButton2 || id == kIdButton3 || id == kIdButton4;
}

// A radio group's items fill the columns top to bottom, column after column,
// evenly spaced in the height left below the caption.
std::vector<Bounds> RadioItemBounds(const Bounds& group, int count, int columns, int textHeight) {
  // Example with textHeight 16 and the placement group, 201 by 90 with 9 items in 3 columns: 3 per
  // column, width 191 / 3 = 63, free 90 - 16 - 5 = 69, height 23, topMargin 17. Item 4 is column
  // 1, row 1, so it lands at left 71, top 40.
  std::vector<Bounds> out;
  if (count <= 0 || columns <= 0) return out;
  // Rounded up, so that a remainder lengthens the columns instead of needing one more: 5 items in
  // 2 columns give 3 per column.
  const int perColumn = (count + columns - 1) / columns;
  const int width = (group.width - 10) / columns;
  const int free = group.height - textHeight - 5;
  const int height = free / perColumn;
  const int topMargin = textHeight + 1 + (free % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    out.push_back({(i / perColumn) * width + 8, (i % perColumn) * height + topMargin, width, height});
  }
  return out;
}

// One radio group's item windows.
struct RadioItems {
  int firstId = 0;
  std::vector<HWND> items;

  bool Owns(int id) const { return id >= firstId && id < firstId + static_cast<int>(items.size()); }

  // The -1 for no checked item is the same value TRadioGroup uses for no selection, so Pull can
  // hand it over unchanged.
  int32_t Checked() const {
    for (size_t i = 0; i < items.size(); ++i) {
      if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int32_t>(i);
    }
    return -1;
  }

  // Checks item `index` (none for -1). Tab lands on the checked item, or on
  // the first one while none is checked, so the group stays reachable.
  void Show(int32_t index) const {
    for (size_t i = 0; i < items.size(); ++i) {
      const bool on = static_cast<int32_t>(i) == index;
      const bool stop = on || (index < 0 && i == 0);
      if ((SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) != on) {
        SendMessageW(items[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      // Read after the check message, so that whatever the button did to its own style is part of
      // the starting point. At most one item keeps the tab stop.
      const LONG_PTR style = GetWindowLongPtrW(items[i], GWL_STYLE);
      const LONG_PTR want = stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
      if (want != style) SetWindowLongPtrW(items[i], GWL_STYLE, want);
    }
  }
};

// Between events the controls hold the current state and the model may lag behind; Pull brings it
// up to date before a handler and Push shows the result. The window keeps a raw pointer to this
// object, so the view must outlive the window, and the model must outlive the view.
class Win32View final : public FormView {
 public:
  explicit Win32View(TForm1& model) : model_(model) {}
  // The controls use the font and the painting code uses the brush without owning either, so they
  // may only be deleted once the window is gone. Run destroys it before returning.
  ~Win32View() override {
    if (font_ != nullptr) DeleteObject(font_);
    if (brush_ != nullptr) DeleteObject(brush_);
  }
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  int Run(HINSTANCE inst);

  // ---- FormView ----
  void CloseForm() override {
    // DestroyWindow is synchronous: OnDestroy, and with it Pull and FormClose, has finished before
    // this returns. hwnd_ is not reset afterwards, hence the IsWindow test.
    if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  void BeepAndMessage(const std::u16string& caption, const std::u16string& text) override {
    MessageBeep(0xFFFF);
    // Owned by the form, so the form is disabled until the box is closed. The box runs its own
    // message loop, which means window messages are still processed while the calling handler
    // waits.
    MessageBoxW(hwnd_, W(text), W(caption), MB_OK);
  }
  void FocusList() override { SetFocus(list_); }

  // ---- what the window procedures dispatch to ----
  void OnCreate(HWND hwnd) { hwnd_ = hwnd; }
  void OnCommand(int id, int code);
  LRESULT OnCtlColor(HDC dc) const;
  void OnEraseBackground(HWND h, HDC dc) const;
  void OnPaintContainer(HWND h, HDC dc) const;
  void OnActivate(bool active, bool minimized);
  void OnSetFocus();
  LRESULT OnGetDefId() const { return MAKELRESULT(defButton_, DC_HASDEFID); }
  void OnEditKeyDown(WPARAM key);
  void OnClose() { DestroyWindow(hwnd_); }
  // FALSE means the session goes on after all, so the window stays. Otherwise the process may be
  // ended once this message returns, so FormClose has to run now and not from the message loop.
  void OnEndSession(bool ending) {
    if (ending) DestroyWindow(hwnd_);
  }
  void OnDestroy();

 private:
  bool Build(HINSTANCE inst);
  HWND Child(const wchar_t* cls, const std::u16string& text, DWORD style, DWORD ex, HWND parent, const Bounds& b,
             int id);
  HWND Container(const std::u16string& caption, Frame frame, HWND parent, const Bounds& b, int id);
  HWND Label(const std::u16string& caption, HWND parent, Bounds b, int id);
  HWND Edit(HWND parent, const Bounds& b, int id);
  HWND Button(const std::u16string& caption, HWND parent, const Bounds& b, int id, bool isDefault);
  RadioItems RadioGroup(const std::u16string& caption, HWND parent, const Bounds& b,
                        const std::vector<std::u16string>& items, int columns, int groupId, int firstId);
  SIZE TextSize(const std::u16string& text) const;

  void Pull();
  void Push();
  // Runs one model handler on fresh state. The handler may close the window through CloseForm, and
  // then the controls no longer exist when it returns; destroyed_ keeps Push from writing to them.
  template <typename Handler>
  void Forward(Handler&& handler) {
    Pull();
    handler();
    if (!destroyed_) Push();
  }
  void MakeDefault(int id);

  TForm1& model_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH brush_ = nullptr;
  int textHeight_ = 16;
  HWND edit1_ = nullptr;
  HWND edit2_ = nullptr;
  HWND list_ = nullptr;
  std::array<HWND, 4> buttons_{};  // Button1 to Button4
  RadioItems unit_;                 // RadioGroup2
  RadioItems place_;                // RadioGroup1
  // Compared with the model's items so that Push refills the list box only after a real change; a
  // refill would lose the scroll position.
  std::vector<std::u16string> shownItems_;  // what the list box holds now
  HWND lastFocus_ = nullptr;
  int defButton_ = kIdButton1;
  // Set as soon as destruction begins. It makes FormClose run once at most and stops Forward from
  // pushing into dead controls.
  bool destroyed_ = false;
};

// Containers can be nested, so the lookup goes to the top-level window, which alone stores the
// pointer. The result is null while that window has no view attached, and ContainerProc then falls
// back to default handling.
Win32View* ViewOf(HWND h) {
  HWND root = GetAncestor(h, GA_ROOT);
  return reinterpret_cast<Win32View*>(GetWindowLongPtrW(root != nullptr ? root : h, GWLP_USERDATA));
}

// ---- window procedures: dispatch only ----

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_NCCREATE carries the pointer given as last argument to CreateWindowExW. Storing it here
  // lets later creation messages find the view, and hwnd_ is set before CreateWindowExW returns.
  // Messages that come even earlier take the null branch below.
  if (msg == WM_NCCREATE) {
    auto* view = static_cast<Win32View*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    view->OnCreate(h);
  }
  auto* view = reinterpret_cast<Win32View*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (view == nullptr) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_COMMAND: view->OnCommand(LOWORD(wp), HIWORD(wp)); return 0;
    // Only labels and buttons get the form's colour. Edit and list box requests, though
    // ContainerProc passes them up, go on to DefWindowProcW and keep the system's window colours.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return view->OnCtlColor(reinterpret_cast<HDC>(wp));
    case WM_ERASEBKGND: view->OnEraseBackground(h, reinterpret_cast<HDC>(wp)); return 1;
    case WM_ACTIVATE: view->OnActivate(LOWORD(wp) != WA_INACTIVE, HIWORD(wp) != 0); return 0;
    case WM_SETFOCUS: view->OnSetFocus(); return 0;
    case DM_GETDEFID: return view->OnGetDefId();
    case WM_CLOSE: view->OnClose(); return 0;
    case WM_ENDSESSION: view->OnEndSession(wp != FALSE); return 0;
    case WM_DESTROY: view->OnDestroy(); return 0;
    // The last message a window gets, so the link to the view is cut here and the default
    // procedure still finishes its own cleanup.
    case WM_NCDESTROY: SetWindowLongPtrW(h, GWLP_USERDATA, 0); break;
    default: break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// Group boxes and the panel: notifications and colour requests of their
// children go up to the form, which owns the handlers.
LRESULT CALLBACK ContainerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Win32View* view = ViewOf(h);
  if (view == nullptr) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    // The result must be returned, since for the colour messages it is the brush the control
    // paints with. Going straight to the root skips the containers in between.
    case WM_CTLCOLORLISTBOX: return SendMessageW(GetAncestor(h, GA_ROOT), msg, wp, lp);
    case WM_ERASEBKGND: view->OnEraseBackground(h, reinterpret_cast<HDC>(wp)); return 1;
    // Themed buttons ask their parent to draw its background into their own device context this
    // way, so both the fill and the frame are painted into the given one.
    case WM_PRINTCLIENT:
      view->OnEraseBackground(h, reinterpret_cast<HDC>(wp));
      view->OnPaintContainer(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      view->OnPaintContainer(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
  switch (msg) {
    // With Alt held a key arrives as WM_SYSKEYDOWN; the handler sees it all
    // the same. Either way the key goes on to the edit afterwards (the
    // handler only moves focus), so Alt+Y and Alt+N still reach the buttons.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: reinterpret_cast<Win32View*>(ref)->OnEditKeyDown(wp); break;
    // A subclass procedure has to be removed before its window is gone; this is the last chance.
    case WM_NCDESTROY: RemoveWindowSubclass(h, EditProc, id); break;
    default: break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

bool RegisterClasses(HINSTANCE inst) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = FormProc;
  form.hInstance = inst;
  form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  form.hIcon = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(IDI_T638), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  form.hIconSm = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(IDI_T638), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  form.lpszClassName = kFormClass;

  WNDCLASSEXW container{};
  container.cbSize = sizeof(container);
  container.lpfnWndProc = ContainerProc;
  container.cbWndExtra = sizeof(LONG_PTR);  // the Frame
  container.hInstance = inst;
  container.hCursor = form.hCursor;
  container.lpszClassName = kContainerClass;

  for (const WNDCLASSEXW* c : {&form, &container}) {
    // An already registered class counts as success, so the dialog can be run more than once in a
    // process.
    if (RegisterClassExW(c) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  return true;
}

// ---- building ----

HWND Win32View::Child(const wchar_t* cls, const std::u16string& text, DWORD style, DWORD ex, HWND parent,
                      const Bounds& b, int id) {
  HWND h = CreateWindowExW(ex, cls, W(text), WS_CHILD | WS_VISIBLE | style, b.left, b.top, b.width, b.height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (h != nullptr) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return h;
}

HWND Win32View::Container(const std::u16string& caption, Frame frame, HWND parent, const Bounds& b, int id) {
  HWND h = CreateWindowExW(WS_EX_CONTROLPARENT, kContainerClass, W(caption), kContainerStyle, b.left, b.top, b.width,
                           b.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
  // The extra bytes start as zero, which equals Frame::Group, so a container painted before this
  // line would be drawn as a group box.
  if (h != nullptr) SetWindowLongPtrW(h, 0, static_cast<LONG_PTR>(frame));
  return h;
}

SIZE Win32View::TextSize(const std::u16string& text) const {
  SIZE size{0, 0};
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_);
  GetTextExtentPoint32W(dc, W(text), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return size;
}

// Fonts differ between machines: a label grows to fit its caption instead
// of clipping it, as an auto-sized label does.
HWND Win32View::Label(const std::u16string& caption, HWND parent, Bounds b, int id) {
  // Example: a caption measuring 70 by 16 in a label given as 58 by 16 makes it 70 wide, still
  // left of the edit at 80. A smaller caption leaves the given size as it is.
  const SIZE text = TextSize(caption);
  b.width = std::max<int>(b.width, text.cx);
  b.height = std::max<int>(b.height, text.cy);
  return Child(L"STATIC", caption, SS_LEFT | SS_NOPREFIX, 0, parent, b, id);
}

HWND Win32View::Edit(HWND parent, const Bounds& b, int id) {
  HWND h = Child(WC_EDITW, u"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, parent, b, id);
  if (h == nullptr) return nullptr;
  // Limits typing only. SetWindowTextW in Push can still show a longer text restored from the
  // settings.
  SendMessageW(h, EM_LIMITTEXT, TEdit::MaxLength, 0);
  ImmAssociateContextEx(h, nullptr, 0);  // sizes are digits: no input method
  SetWindowSubclass(h, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
  return h;
}

HWND Win32View::Button(const std::u16string& caption, HWND parent, const Bounds& b, int id, bool isDefault) {
  const DWORD kind = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // WS_GROUP makes each button a group of its own, so arrow keys do not walk from one to the next.
  // BS_NOTIFY is needed for BN_SETFOCUS, on which MakeDefault depends.
  return Child(WC_BUTTONW, caption, WS_TABSTOP | WS_GROUP | BS_NOTIFY | kind, 0, parent, b, id);
}

RadioItems Win32View::RadioGroup(const std::u16string& caption, HWND parent, const Bounds& b,
                                 const std::vector<std::u16string>& items, int columns, int groupId, int firstId) {
  RadioItems out;
  out.firstId = firstId;
  HWND group = Container(caption, Frame::Group, parent, b, groupId);
  if (group == nullptr) return out;
  const std::vector<Bounds> cells =
      RadioItemBounds(b, static_cast<int>(items.size()), columns, textHeight_);
  for (size_t i = 0; i < items.size(); ++i) {
    // WS_GROUP on the first item only: it opens the group in which the arrow keys move and in
    // which checking one automatic radio button clears the others.
    const DWORD style = BS_AUTORADIOBUTTON | BS_NOTIFY | (i == 0 ? WS_GROUP : 0);
    out.items.push_back(Child(WC_BUTTONW, items[i], style, 0, group, cells[i], firstId + static_cast<int>(i)));
  }
  return out;
}

// Creation order is the tab order.
bool Win32View::Build(HINSTANCE inst) {
  // The form must exist first, as the parent of all controls and as the source of the device
  // context for measuring text. Its outer size is derived from the wanted client size.
  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
  hwnd_ = CreateWindowExW(kFormExStyle, kFormClass, W(std::u16string(kFormCaption)), kFormStyle, 0, 0,
                          outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, inst, this);
  if (hwnd_ == nullptr) return false;

  LOGFONTW lf{};
  // Negative, so the 13 pixels are the height of the characters; a positive value would mean the
  // whole cell including internal leading.
  lf.lfHeight = -13;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
  font_ = CreateFontIndirectW(&lf);
  brush_ = CreateSolidBrush(kMoneyGreen);
  if (font_ == nullptr || brush_ == nullptr) return false;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  {
    // Measured before any container is built, because the radio layout and the group frames depend
    // on it. If measuring fails, textHeight_ keeps its initial 16.
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) textHeight_ = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }

  HWND group = Container(u"", Frame::Group, hwnd_, {0, 0, 542, 209}, kIdGroupBox1);
  HWND panel = Container(u"", Frame::Bevel, hwnd_, {0, 209, 542, 41}, kIdPanel1);
  if (group == nullptr || panel == nullptr) return false;

  Label(u"横サイズ：", group, {8, 8, 58, 16}, kIdLabel1);
  Label(u"縦サイズ：", group, {8, 32, 58, 16}, kIdLabel2);
  edit1_ = Edit(group, {80, 4, 129, 21}, kIdEdit1);
  edit2_ = Edit(group, {80, 28, 129, 21}, kIdEdit2);
  unit_ = RadioGroup(u"単位", group, {9, 55, 201, 42}, model_.RadioGroup2.Items(), 2, kIdRadioGroup2, kIdUnitItem0);
  place_ = RadioGroup(u"配置モード", group, {9, 111, 201, 90}, model_.RadioGroup1.Items(), 3, kIdRadioGroup1,
                      kIdPlaceItem0);
  buttons_[2] = Button(u"登録→", group, {216, 8, 75, 33}, kIdButton3, false);
  buttons_[3] = Button(u"削除←", group, {216, 168, 75, 33}, kIdButton4, false);
  list_ = Child(WC_LISTBOXW, u"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE, group, {297, 8, 240, 193}, kIdListBox1);

  buttons_[0] = Button(u"ＯＫ (&Y)", panel, {4, 4, 85, 35}, kIdButton1, true);
  buttons_[1] = Button(u"キャンセル (&N)", panel, {100, 4, 130, 35}, kIdButton2, false);

  // Run gives up on an incomplete form. The size comparisons matter because RadioGroup returns no
  // items when its container could not be created, and all_of is true for an empty list.
  const bool complete = edit1_ != nullptr && edit2_ != nullptr && list_ != nullptr &&
                        std::all_of(buttons_.begin(), buttons_.end(), [](HWND b) { return b != nullptr; }) &&
                        std::all_of(unit_.items.begin(), unit_.items.end(), [](HWND b) { return b != nullptr; }) &&
                        std::all_of(place_.items.begin(), place_.items.end(), [](HWND b) { return b != nullptr; }) &&
                        unit_.items.size() == model_.RadioGroup2.Items().size() &&
                        place_.items.size() == model_.RadioGroup1.Items().size();
  return complete;
}

// ---- copying state between the controls and the model ----

void Win32View::Pull() {
  // Everything the user can change is read back, but not the list's items: those change only in
  // the model. LB_GETCURSEL gives -1 when nothing is selected, which the model reads the same way.
  model_.Edit1.Text = TextOf(edit1_);
  model_.Edit2.Text = TextOf(edit2_);
  model_.RadioGroup1.SetItemIndex(place_.Checked());
  model_.RadioGroup2.SetItemIndex(unit_.Checked());
  model_.ListBox1.SetItemIndex(static_cast<int32_t>(SendMessageW(list_, LB_GETCURSEL, 0, 0)));

  // A minimised window reports a parking position; keep the one it will be
  // restored to, in screen coordinates.
  RECT r{};
  if (IsIconic(hwnd_)) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(hwnd_, &wp);
    r = wp.rcNormalPosition;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) {
      // rcNormalPosition counts from the work area, while GetWindowRect counts from the screen.
      // With a 40 pixel task bar at the top of the monitor, a stored top of 100 becomes 140;
      // without this the window would creep at each minimised close.
      OffsetRect(&r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    }
  } else {
    GetWindowRect(hwnd_, &r);
  }
  model_.Left = r.left;
  model_.Top = r.top;
}

void Win32View::Push() {
  // Setting an unchanged text would move the caret: leave it alone then.
  for (auto [edit, text] : {std::pair{edit1_, &model_.Edit1.Text}, std::pair{edit2_, &model_.Edit2.Text}}) {
    if (TextOf(edit) != *text) SetWindowTextW(edit, W(*text));
  }
  place_.Show(model_.RadioGroup1.ItemIndex());
  unit_.Show(model_.RadioGroup2.ItemIndex());

  // Strings are added in model order and the list is not sorted, so an index means the same item
  // on both sides. Redrawing is off during the refill to avoid flicker.
  if (shownItems_ != model_.ListBox1.Items()) {
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& item : model_.ListBox1.Items()) {
      SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
    }
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    shownItems_ = model_.ListBox1.Items();
  }
  // Comes after the refill, since LB_RESETCONTENT drops the selection. An index of -1 clears it.
  // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not lead back into ListBox1Click.
  const LRESULT selected = model_.ListBox1.ItemIndex();
  if (SendMessageW(list_, LB_GETCURSEL, 0, 0) != selected) SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// ---- events ----

void Win32View::OnCommand(int id, int code) {
  // Focus changes only move the default button and do not go through Forward, as no model handler
  // is involved. They can arrive while a handler is running, for example from FocusList.
  if (IsPushButton(id) && code == BN_SETFOCUS) return MakeDefault(id);
  if ((id == kIdEdit1 || id == kIdEdit2) && code == EN_SETFOCUS) return MakeDefault(kIdButton1);
  if (id == kIdListBox1 && code == LBN_SETFOCUS) return MakeDefault(kIdButton1);

  switch (id) {
    case kIdButton1:
      if (code == BN_CLICKED) Forward([this] { model_.Button1Click(); });
      return;
    case kIdButton2:
      if (code == BN_CLICKED) Forward([this] { model_.Button2Click(); });
      return;
    case kIdButton3:
      if (code == BN_CLICKED) Forward([this] { model_.Button3Click(); });
      return;
    case kIdButton4:
      if (code == BN_CLICKED) Forward([this] { model_.Button4Click(); });
      return;
    case kIdListBox1:
      if (code == LBN_SELCHANGE) Forward([this] { model_.ListBox1Click(); });
      return;
    default: break;
  }
  // A radio item was clicked, by the mouse or by the dialog manager as an
  // arrow key moved to it: it becomes the group's selection.
  for (const RadioItems* group : {&unit_, &place_}) {
    if (!group->Owns(id)) continue;
    if (code == BN_SETFOCUS) MakeDefault(kIdButton1);
    // The model is not told here; the next Pull reads the checked item. Show also moves the tab
    // stop to it.
    if (code == BN_CLICKED) group->Show(id - group->firstId);
  }
}

// Focus on a push button makes it the one Enter presses; elsewhere OK is.
void Win32View::MakeDefault(int id) {
  if (id == defButton_) return;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int bid = GetDlgCtrlID(buttons_[i]);
    const DWORD style = bid == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Each button is restyled, so that the one that was default before loses its heavy border.
    // OnGetDefId must agree with the look, hence defButton_ is updated right after.
    SendMessageW(buttons_[i], BM_SETSTYLE, style, TRUE);
  }
  defButton_ = id;
}

void Win32View::OnEditKeyDown(WPARAM key) {
  Forward([this, key] { model_.Edit1KeyDown(static_cast<uint16_t>(key)); });
}

LRESULT Win32View::OnCtlColor(HDC dc) const {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, kMoneyGreen);
  // The brush fills what the text does not cover. It stays owned by the view, and the control must
  // not delete it.
  return reinterpret_cast<LRESULT>(brush_);
}

void Win32View::OnEraseBackground(HWND h, HDC dc) const {
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, brush_);
}

void Win32View::OnPaintContainer(HWND h, HDC dc) const {
  RECT r;
  GetClientRect(h, &r);
  if (static_cast<Frame>(GetWindowLongPtrW(h, 0)) == Frame::Bevel) {
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    return;
  }
  RECT frame = r;
  // Puts the frame's top edge at half the caption's height: with textHeight_ 16 it is drawn at 7,
  // and the opaque caption then interrupts the line.
  frame.top = textHeight_ / 2 - 1;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::u16string caption = TextOf(h);
  if (caption.empty()) return;
  HGDIOBJ old = SelectObject(dc, font_);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, kMoneyGreen);
  SetBkMode(dc, OPAQUE);
  RECT text{8, 0, r.right - 8, textHeight_};
  // The first call only shrinks the rectangle to the caption's extent and draws nothing; the
  // second draws into it.
  DrawTextW(dc, W(caption), -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  DrawTextW(dc, W(caption), -1, &text, DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

// A plain window does not keep its focused control across deactivation
// (a dialog box would): bring it back, Edit1 the first time.
void Win32View::OnActivate(bool active, bool minimized) {
  if (!active) {
    HWND focus = GetFocus();
    // Focus is remembered only if it is on a control of this form; otherwise the earlier one stays
    // valid.
    if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
    return;
  }
  if (!minimized) OnSetFocus();
}

void Win32View::OnSetFocus() {
  // Focus given to the form itself is passed on at once, as the bare form has no use for key
  // presses.
  SetFocus(lastFocus_ != nullptr && IsWindow(lastFocus_) ? lastFocus_ : edit1_);
}

// FormClose runs once, whatever destroyed the window: OK, Cancel, Escape,
// the close box, Alt+F4, the system menu or the end of the session.
void Win32View::OnDestroy() {
  if (!destroyed_) {
    destroyed_ = true;
    // WM_DESTROY reaches the form before its children are destroyed, so the controls can still be
    // read. destroyed_ is set first, so a handler that led here skips its Push.
    Pull();
    model_.FormClose();
  }
  PostQuitMessage(0);
}

int Win32View::Run(HINSTANCE inst) {
  if (!RegisterClasses(inst) || !Build(inst)) {
    if (hwnd_ != nullptr) {
      destroyed_ = true;  // nothing was shown: no FormClose, no files touched
      DestroyWindow(hwnd_);
    }
    return 1;
  }
  // The order counts: FormShow fills the model, Push copies it to the controls, then the window
  // moves to the model's position, and only then does it appear.
  model_.FormShow();
  Push();
  SetWindowPos(hwnd_, nullptr, model_.Left, model_.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Set before ShowWindow, because showing activates the window and OnActivate already uses it.
  lastFocus_ = edit1_;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  SetFocus(edit1_);

  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
    // IsDialogMessageW handles Tab, arrows, Enter and Escape and dispatches what it accepts, so
    // such a message must not be dispatched again. Once the form is destroyed, the loop runs on
    // until WM_QUIT.
    if (IsWindow(hwnd_) && IsDialogMessageW(hwnd_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Asked to quit from outside: the window still goes through FormClose.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  return got == -1 ? 1 : 0;
}

}  // namespace

int RunWin32Dialog(TForm1& form) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  Win32View view(form);
  // The model needs the view before Run, since handlers call it. It is detached afterwards because
  // the view is a local object and the form lives on in the caller.
  form.SetView(&view);
  const int status = view.Run(GetModuleHandleW(nullptr));
  form.SetView(nullptr);
  return status;
}

}  // namespace jw
