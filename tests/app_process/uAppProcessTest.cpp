// The real Halvexa.exe, started as its own process with its own profile folders, worked through
// its windows as a user works them: clicks and keys posted to the controls found by caption and
// class, the real message boxes and the real save dialog answered. What the windows draw
// without a window of their own (labels, the ribbon's buttons) is reached by its place.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "tests/app_process/uDesktopDriver.h"
#include "tests/snapshot/uSnapshotTestSupport.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx::test {
namespace {

// The toolkit registers its own window classes under these names.
constexpr wchar_t kForm[] = L"HxForm";
constexpr wchar_t kControl[] = L"HxControl";
constexpr wchar_t kEdit[] = L"HxEDIT";
constexpr wchar_t kButton[] = L"HxBUTTON";
constexpr wchar_t kList[] = L"HxSysListView32";
constexpr wchar_t kTree[] = L"HxSysTreeView32";
constexpr wchar_t kDialog[] = L"#32770";

// A capture of one registry root in a Wine prefix takes a second or two; this is far above it.
constexpr auto kCaptureLimit = 120s;

std::wstring ExePath() {
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path(self, length);
  return path.substr(0, path.find_last_of(L'\\') + 1) + HALVEXA_EXE_RELATIVE_PATH;
}

// Sizes of the main window's layout are given at 96 PPI and scaled to the screen's.
int Scaled(int pixels) {
  HDC screen = ::GetDC(nullptr);
  const int ppi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return ::MulDiv(pixels, ppi, 96);
}

bool Contains(const std::wstring& text, std::wstring_view part) { return text.find(part) != std::wstring::npos; }

// The texts of a message box's static controls, joined by line breaks.
std::wstring MessageText(HWND box) {
  std::wstring text;
  for (HWND child : Descendants(box))
    if (ClassOf(child) == L"Static") {
      const std::wstring part = TextOf(child);
      if (part.empty()) continue;
      if (!text.empty()) text += L"\n";
      text += part;
    }
  return text;
}

std::wstring IniText(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t value[1024] = {};
  ::GetPrivateProfileStringW(section, key, L"", value, 1024, file.c_str());
  return value;
}

std::string Describe(const std::vector<TTreeItem>& items) {
  std::string text;
  for (const TTreeItem& item : items) text += "  " + Utf8(item.Text) + ": " + std::to_string(item.Check) + "\n";
  return text;
}

// The pixels that stand out from the background, cropped to their bounding box: the shape of a
// text, whatever its place in the area.
struct TInk {
  int Width = 0;
  int Height = 0;
  std::vector<bool> Mask;
};

TInk InkOf(const TPixels& pixels) {
  const uint32_t back = pixels.At(0, 0);
  auto differs = [back](uint32_t p) {
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8) distance += std::abs(int((p >> shift) & 0xFF) - int((back >> shift) & 0xFF));
    return distance > 150;
  };
  int left = pixels.Width, top = pixels.Height, right = -1, bottom = -1;
  for (int y = 0; y < pixels.Height; ++y)
    for (int x = 0; x < pixels.Width; ++x)
      if (differs(pixels.At(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  TInk ink;
  if (right < 0) return ink;
  ink.Width = right - left + 1;
  ink.Height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ink.Mask.push_back(differs(pixels.At(x, y)));
  return ink;
}

// The share of ink pixels where two shapes differ; 1 when their sizes differ by more than a pixel.
double Mismatch(const TInk& a, const TInk& b) {
  if (a.Mask.empty() || b.Mask.empty() || std::abs(a.Width - b.Width) > 1 || std::abs(a.Height - b.Height) > 1) return 1;
  int differing = 0, inked = 0;
  for (int y = 0; y < std::min(a.Height, b.Height); ++y)
    for (int x = 0; x < std::min(a.Width, b.Width); ++x) {
      const bool inA = a.Mask[static_cast<std::size_t>(y * a.Width + x)];
      const bool inB = b.Mask[static_cast<std::size_t>(y * b.Width + x)];
      inked += inA || inB;
      differing += inA != inB;
    }
  return inked == 0 ? 1 : static_cast<double>(differing) / inked;
}

// The text as GDI draws it in the card's tile number font (Segoe UI 14 pt bold), centred.
TPixels Rendered(const std::wstring& text, int width, int height, uint32_t back, uint32_t fore, int fontHeight) {
  TPixels pixels;
  pixels.Width = width;
  pixels.Height = height;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC memory = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  auto bgr = [](uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); };
  HBRUSH brush = ::CreateSolidBrush(bgr(back));
  RECT area{0, 0, width, height};
  ::FillRect(memory, &area, brush);
  ::DeleteObject(brush);
  HFONT font = ::CreateFontW(fontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
  HGDIOBJ oldFont = ::SelectObject(memory, font);
  ::SetBkMode(memory, TRANSPARENT);
  ::SetTextColor(memory, bgr(fore));
  ::DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &area, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::GdiFlush();
  const auto* source = static_cast<const uint32_t*>(bits);
  pixels.Rgb.assign(source, source + static_cast<std::size_t>(width) * height);
  for (uint32_t& p : pixels.Rgb) p &= 0xFFFFFF;
  ::SelectObject(memory, oldFont);
  ::DeleteObject(font);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  return pixels;
}

// How far what a tile's number area shows is from the text drawn there, at the font heights a
// rounding of 14 pt can give.
double TileMismatch(const TPixels& shown, const std::wstring& text, uint32_t fore) {
  const TInk seen = InkOf(shown);
  double best = 1;
  for (int height : {Scaled(18), Scaled(19), Scaled(20)})
    best = std::min(best, Mismatch(seen, InkOf(Rendered(text, shown.Width, shown.Height, shown.At(0, 0), fore, -height))));
  return best;
}

class AppProcess : public testing::Test {
protected:
  AppProcess() {
    MakeFolder(Local);
    MakeFolder(Profile);
    MakeFolder(Documents);
  }

  // The program with LOCALAPPDATA and USERPROFILE in this test's folder: its settings, the
  // former product's folders and the default snapshot folder all lie there.
  std::unique_ptr<TAppProcess> Start() {
    return std::make_unique<TAppProcess>(ExePath(), std::vector<std::pair<std::wstring, std::wstring>>{
                                                        {L"LOCALAPPDATA", Local}, {L"USERPROFILE", Profile}});
  }

  HWND WaitForMain(const TAppProcess& app) {
    HWND main = WaitForTopWindow(app.Id(), kForm, L"Halvexa");
    EXPECT_NE(main, nullptr) << "no main window; the process shows:\n" << DescribeWindows(app.Id());
    return main;
  }

  // A message box of the program whose text contains the part.
  static HWND WaitForMessage(const TAppProcess& app, std::wstring_view part) {
    HWND found = nullptr;
    WaitUntil([&] {
      for (HWND window : TopWindows(app.Id()))
        if (ClassOf(window) == kDialog && Contains(MessageText(window), part)) return (found = window) != nullptr;
      return false;
    });
    EXPECT_NE(found, nullptr) << "no message saying \"" << Utf8(part) << "\"; the process shows:\n"
                              << DescribeWindows(app.Id());
    return found;
  }

  static std::vector<HWND> MessageBoxes(const TAppProcess& app) {
    std::vector<HWND> boxes;
    for (HWND window : TopWindows(app.Id()))
      if (ClassOf(window) == kDialog) boxes.push_back(window);
    return boxes;
  }

  static HWND SnapshotList(HWND main) { return FindChildAnyState(main, kList, L""); }

  // Clicks the ribbon button whose left edge is at left (96 PPI) on the page shown. The main
  // window draws its ribbon itself, below the 66-pixel header; a page begins 32 pixels down it.
  static void ClickRibbonButton(HWND main, int left) { PostClick(main, Scaled(left + 40), Scaled(66 + 32 + 4 + 37)); }

  // Takes a snapshot of HKEY_CURRENT_USER alone through the Take snapshot window, which the
  // caller has just opened, and closes the window when the snapshot is complete.
  void TakeSnapshot(const TAppProcess& app, const std::wstring& name) {
    HWND window = WaitForTopWindow(app.Id(), kForm, L"Take snapshot");
    ASSERT_NE(window, nullptr) << "no Take snapshot window; the process shows:\n" << DescribeWindows(app.Id());
    HWND selected = FindChild(window, kButton, L"Only selected items");
    HWND tree = FindChildAnyState(window, kTree, L"");
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(tree, nullptr);
    if (::SendMessageW(selected, BM_GETCHECK, 0, 0) != BST_CHECKED) PostClickCentre(selected);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(tree) != FALSE; })) << "the tree stays disabled";

    auto onlyUserHive = [&] {
      for (const TTreeItem& item : TreeItems(tree))
        if (TreeView_GetChild(tree, item.Item) == nullptr && (item.Check == 2) != (item.Text == L"HKEY_CURRENT_USER"))
          return false;
      return true;
    };
    if (!onlyUserHive()) {
      // Space on "My Computer" unticks everything (or ticks it all first when it was partial).
      const HTREEITEM root = TreeView_GetRoot(tree);
      for (int round = 0; round < 2; ++round) {
        const std::vector<TTreeItem> now = TreeItems(tree);
        if (std::all_of(now.begin(), now.end(), [](const TTreeItem& i) { return i.Check == 1; })) break;
        const int before = now.front().Check;
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
        PostKey(tree, VK_SPACE);
        ASSERT_TRUE(WaitUntil([&] { return TreeItems(tree).front().Check != before; })) << "space changed nothing";
      }
      const std::vector<TTreeItem> items = TreeItems(tree);
      ASSERT_TRUE(std::all_of(items.begin(), items.end(), [](const TTreeItem& i) { return i.Check == 1; }))
          << "space on the root left some items ticked:\n" << Describe(items);
      const auto user = std::find_if(items.begin(), items.end(),
                                     [](const TTreeItem& i) { return i.Text == L"HKEY_CURRENT_USER"; });
      ASSERT_NE(user, items.end()) << "no HKEY_CURRENT_USER in the tree";
      ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(user->Item));
      PostKey(tree, VK_SPACE);
      ASSERT_TRUE(WaitUntil(onlyUserHive)) << "ticking HKEY_CURRENT_USER did not leave it alone ticked";
    }

    HWND nameEdit = nullptr;
    for (HWND child : Descendants(window))
      if (ClassOf(child) == kEdit && TextOf(child).rfind(L"Snapshot #", 0) == 0) nameEdit = child;
    ASSERT_NE(nameEdit, nullptr) << "no name box with the suggested name";
    ::SendMessageW(nameEdit, EM_SETSEL, 0, -1);
    PostChars(nameEdit, name);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(nameEdit) == name; }));

    HWND start = FindChild(window, kControl, L"Start");
    ASSERT_NE(start, nullptr);
    PostClickCentre(start);
    HWND close = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (close = FindChild(window, kControl, L"Close")) != nullptr; }, kCaptureLimit))
        << "the snapshot did not complete; the process shows:\n" << DescribeWindows(app.Id());
    PostClickCentre(close);
    ASSERT_TRUE(WaitUntilGone(window)) << "Close left the window open";
  }

  TTestFolder Root;
  std::wstring Local = Root / L"Local";
  std::wstring Profile = Root / L"Profile";
  std::wstring Documents = Profile + L"\\Documents";
  std::wstring SnapshotFolder = Documents + L"\\Halvexa\\Snapshots";
  std::wstring Settings = Local + L"\\Quorvik\\Halvexa\\settings.ini";
};

TEST_F(AppProcess, TwoSnapshotsAroundARegistryChangeAreComparedAndExportedAndTheProgramEndsCleanly) {
  auto app = Start();
  HWND main = WaitForMain(*app);
  ASSERT_NE(main, nullptr);

  // First start: no snapshots, the empty panel with its button, nothing to compare.
  HWND list = SnapshotList(main);
  HWND emptyButton = FindChild(main, kControl, L"Take Snapshot");
  HWND compare = FindChild(main, kControl, L"Compare");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(emptyButton, nullptr) << "no empty panel; the process shows:\n" << DescribeWindows(app->Id());
  ASSERT_NE(compare, nullptr) << "no footer Compare button";
  EXPECT_FALSE(IsShown(list));
  EXPECT_EQ(ListViewCount(list), 0);
  EXPECT_FALSE(::IsWindowEnabled(compare));
  EXPECT_TRUE(MessageBoxes(*app).empty()) << DescribeWindows(app->Id());

  PostClickCentre(emptyButton);
  TakeSnapshot(*app, L"Before change");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return IsShown(list) && ListViewCount(list) == 1; }))
      << "the first snapshot is not listed; the process shows:\n" << DescribeWindows(app->Id());
  EXPECT_TRUE(WaitUntil([&] { return !IsShown(emptyButton); })) << "the empty panel stays";
  EXPECT_EQ(ListViewText(list, 0), L"Before change");
  EXPECT_TRUE(WaitUntil([&] { return ListViewSelectedCount(list) == 1; })) << "the new snapshot is not selected";

  std::optional<TTestRegKey> changed;
  changed.emplace();
  {
    UniqueRegKey sub = changed->AddSubkey(L"Installed by the outside test");
    SetRawValue(sub.get(), L"Marker", REG_SZ, std::string("o\0k\0\0\0", 6));
  }
  const std::wstring leaf = changed->WidePath().substr(changed->WidePath().find(L'\\') + 1);

  // The second snapshot from the ribbon's Take Snapshot button (Record group, left 10).
  ClickRibbonButton(main, 10);
  TakeSnapshot(*app, L"After change");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return ListViewCount(list) == 2; })) << DescribeWindows(app->Id());
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(compare) != FALSE; }))
      << "the pickers hold no pair after the second snapshot";

  PostClickCentre(compare);
  HWND compareWindow = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    return (compareWindow = FindTopWindow(app->Id(), kForm, [](const std::wstring& caption) {
              return caption == L"Changes from Before change to After change";
            })) != nullptr;
  })) << "no Compare window from the older to the newer; the process shows:\n" << DescribeWindows(app->Id());
  HWND search = nullptr, detail = nullptr;
  for (HWND child : Descendants(compareWindow))
    if (ClassOf(child) == kEdit) (::GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE ? detail : search) = child;
  ASSERT_NE(search, nullptr);
  ASSERT_NE(detail, nullptr);
  PostChars(search, leaf);
  EXPECT_TRUE(WaitUntil([&] { return Contains(TextOf(detail), L"HKEY_CURRENT_USER\\" + changed->WidePath()); })) << "the Compare window does not list the new key; its detail reads:\n" << Utf8(TextOf(detail));

  HWND focus = FocusOfThread(::GetWindowThreadProcessId(compareWindow, nullptr));
  PostKey(focus ? focus : compareWindow, VK_ESCAPE);
  ASSERT_TRUE(WaitUntilGone(compareWindow)) << "Escape left the Compare window open";

  // The record behind the card: the pair and at least the new key and its value as added.
  EXPECT_EQ(IniText(Settings, L"LastComparison", L"NameA"), L"Before change");
  EXPECT_EQ(IniText(Settings, L"LastComparison", L"NameB"), L"After change");
  EXPECT_GE(::_wtoi(IniText(Settings, L"LastComparison", L"Added").c_str()), 2);
  changed.reset();

  // The card's three tiles show those numbers: what is drawn there matches each number as GDI
  // draws it, and matches it better than the next number.
  std::vector<HWND> tiles;
  for (HWND child : Descendants(main)) {
    RECT r{};
    ::GetClientRect(child, &r);
    if (IsShown(child) && ClassOf(child) == kControl && r.right == Scaled(82) && r.bottom == Scaled(56))
      tiles.push_back(child);
  }
  ASSERT_EQ(tiles.size(), 3u) << "the card shows no tiles";
  std::sort(tiles.begin(), tiles.end(), [](HWND a, HWND b) {
    return MapPoint(a, nullptr, {0, 0}).x < MapPoint(b, nullptr, {0, 0}).x;
  });
  const wchar_t* keys[3] = {L"Added", L"Removed", L"Changed"};
  const uint32_t colours[3] = {0x2E8B57, 0xC0392B, 0xB9770E};
  for (int i = 0; i < 3; ++i) {
    const int number = ::_wtoi(IniText(Settings, L"LastComparison", keys[i]).c_str());
    const RECT area{0, Scaled(6), Scaled(82), Scaled(32)};
    double right = 1, next = 1;
    WaitUntil([&] {
      const TPixels shown = CaptureScreen(tiles[static_cast<std::size_t>(i)], area);
      right = TileMismatch(shown, std::to_wstring(number), colours[i]);
      next = TileMismatch(shown, std::to_wstring(number + 1), colours[i]);
      return right < 0.1 && right < next;
    }, 10s);
    EXPECT_LT(right, 0.1) << Utf8(keys[i]) << ": the tile does not show " << number;
    EXPECT_LT(right, next) << Utf8(keys[i]) << ": the tile looks more like " << number + 1 << " than " << number;
  }

  // Export Report (Share group, left 618): the real save dialog, answered with a path of ours.
  ClickRibbonButton(main, 618);
  HWND save = WaitForTopWindow(app->Id(), kDialog, L"Export differences");
  ASSERT_NE(save, nullptr) << "no save dialog; the process shows:\n" << DescribeWindows(app->Id());
  HWND nameBox = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND child : Descendants(save))
      if (ClassOf(child) == L"Edit" && IsShown(child)) return (nameBox = child) != nullptr;
    return false;
  })) << "the save dialog has no file name box";
  EXPECT_EQ(TextOf(nameBox), L"Halvexa changes - Before change to After change.html");
  const std::wstring report = Root / L"report.html";
  ::SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(report.c_str()));
  PostCommand(save, IDOK);
  HWND done = WaitForMessage(*app, L"Open the report now?");
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(Contains(MessageText(done), report)) << Utf8(MessageText(done));
  PostCommand(done, IDNO);
  ASSERT_TRUE(WaitUntilGone(done));
  ASSERT_TRUE(PathExists(report));
  EXPECT_NE(ReadWholeFile(report).find(Utf8(leaf)), std::string::npos) << "the report does not name the new key";

  ::PostMessageW(main, WM_CLOSE, 0, 0);
  const std::optional<DWORD> code = app->WaitForExit();
  ASSERT_TRUE(code.has_value()) << "the process did not end after its main window closed; it shows:\n"
                                << DescribeWindows(app->Id());
  EXPECT_EQ(*code, 0u);
}

TEST_F(AppProcess, TheMigrationMessageComesBeforeTheMainWindowWhichListsTheMovedSnapshots) {
  const std::wstring oldData = Local + L"\\Quorvik\\Dostrevan";
  const std::wstring oldSnapshots = Documents + L"\\Dostrevan\\Snapshots";
  MakeFolder(Local + L"\\Quorvik");
  MakeFolder(oldData);
  MakeFile(oldData + L"\\ignore-list.txt", "HKCU\\Software\\Noisy*\r\n");
  MakeFolder(Documents + L"\\Dostrevan");
  MakeFolder(oldSnapshots);
  BuildSampleSnapshot(Utf8(oldSnapshots + L"\\former.dvsnap"), "Former snapshot");

  {
    auto app = Start();
    HWND box = WaitForMessage(*app, L"Dostrevan is now called Halvexa.");
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageText(box);
    EXPECT_TRUE(Contains(text, L"Your snapshots were moved to " + SnapshotFolder + L".")) << Utf8(text);
    EXPECT_TRUE(Contains(text, L"The old program, " + Documents + L"\\Dostrevan\\Dostrevan.exe, is no longer needed"))
        << Utf8(text);
    EXPECT_EQ(FindTopWindow(app->Id(), kForm, L"Halvexa"), nullptr) << "the main window came before the message";
    PostCommand(box, IDOK);

    HWND main = WaitForMain(*app);
    ASSERT_NE(main, nullptr);
    HWND list = SnapshotList(main);
    ASSERT_TRUE(WaitUntil([&] { return IsShown(list) && ListViewCount(list) == 1; })) << DescribeWindows(app->Id());
    EXPECT_EQ(ListViewText(list, 0), L"Former snapshot");
    EXPECT_TRUE(PathExists(SnapshotFolder + L"\\former.dvsnap"));
    EXPECT_FALSE(PathExists(oldSnapshots));
    EXPECT_TRUE(PathExists(Local + L"\\Quorvik\\Halvexa\\ignore-list.txt"));
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(app->WaitForExit().value_or(999), 0u);
  }

  // Every later start: straight to the main window.
  auto again = Start();
  HWND main = WaitForMain(*again);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(MessageBoxes(*again).empty()) << DescribeWindows(again->Id());
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(again->WaitForExit().value_or(999), 0u);
}

TEST_F(AppProcess, AFileThatIsNoSnapshotIsSimplyAbsentFromTheListAndLeftInPlace) {
  MakeFolder(Documents + L"\\Halvexa");
  MakeFolder(SnapshotFolder);
  BuildSampleSnapshot(Utf8(SnapshotFolder + L"\\good.hxsnap"), "Readable snapshot");
  MakeFile(SnapshotFolder + L"\\broken.hxsnap", "this is not a database, only text that ends early");
  MakeFile(SnapshotFolder + L"\\empty.hxsnap", "");

  auto app = Start();
  HWND main = WaitForMain(*app);
  ASSERT_NE(main, nullptr);
  HWND list = SnapshotList(main);
  ASSERT_TRUE(WaitUntil([&] { return IsShown(list) && ListViewCount(list) == 1; })) << DescribeWindows(app->Id());
  EXPECT_EQ(ListViewText(list, 0), L"Readable snapshot");
  EXPECT_TRUE(MessageBoxes(*app).empty()) << "an unreadable file is not the user's problem at start-up:\n"
                                          << DescribeWindows(app->Id());
  EXPECT_EQ(ReadWholeFile(SnapshotFolder + L"\\broken.hxsnap"), "this is not a database, only text that ends early");
  EXPECT_TRUE(PathExists(SnapshotFolder + L"\\empty.hxsnap"));
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(app->WaitForExit().value_or(999), 0u);
}

}  // namespace
}  // namespace hx::test
