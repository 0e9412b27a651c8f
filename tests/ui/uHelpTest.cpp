/*
 * Tests the user guide from keyword to page: how a keyword picks a file, how the files are
 * unpacked, and what F1 does in a window. Dialogs and the shell are replaced by lambdas, or the
 * HALVEXA_HELP_LOG variable sends the request to a log file, so the tests can see which page was
 * asked for. These settings belong to the whole process, so each test that changes them puts them
 * back. The HelpKeys tests also share two real windows and rely on their front-to-back order.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <regex>
#include <set>
#include <string>

#include "app/uHelp.h"
#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

const char* const kGuideFiles[] = {"index.html",      "snapshots.html", "compare.html", "registry.html",
                                   "background.html", "questions.html", "style.css",    "logo.png"};

// HelpPagePath gives an empty path when unpacking fails; this keeps it empty so that a comparison
// shows the failure plainly.
std::string PageName(const std::string& path) { return path.empty() ? std::string() : ExtractFileName(path); }

// An empty value removes the variable instead of setting it to an empty text.
void SetEnv(const wchar_t* name, const std::string& value) {
  const std::u16string wide = Utf8ToUtf16(value);
  ::SetEnvironmentVariableW(name, value.empty() ? nullptr : reinterpret_cast<const wchar_t*>(wide.c_str()));
}

// Case and surrounding white space do not matter, so " \tREGISTRY\r\n" finds registry.html.
// Anything else that is not exactly a keyword, including a file name or a relative path, leads to
// index.html inside the help folder.
TEST(Help, KeywordsAreNormalisedOrFallBackToTheContents) {
  const struct {
    const char* Keyword;
    const char* Page;
  } cases[] = {
      {"compare", "compare.html"},   {"Compare ", "compare.html"},    {" \tREGISTRY\r\n", "registry.html"},
      {"compare/x", "index.html"},   {"compare.html", "index.html"},  {"..\\compare", "index.html"},
      {"", "index.html"},            {"no-such-page", "index.html"},  {"questions", "questions.html"},
  };
  for (const auto& c : cases) {
    const std::string path = HelpPagePath(c.Keyword);
    EXPECT_EQ(PageName(path), c.Page) << "keyword '" << c.Keyword << "'";
    EXPECT_EQ(ExtractFileDir(path), HelpFolder());
  }
}

TEST(Help, UnpackingWritesEveryFileAgain) {
  ASSERT_TRUE(UnpackHelp());
  const std::string folder = HelpFolder();
  ASSERT_TRUE(DeleteFileAt(folder + "\\compare.html"));
  test::WriteFileBytes(folder + "\\style.css", "tampered");

  // This call has to do the repair: asking for a page unpacks the guide again, which brings back
  // the deleted page and overwrites the changed style sheet.
  EXPECT_EQ(PageName(HelpPagePath("compare")), "compare.html");
  EXPECT_NE(test::ReadFileBytes(folder + "\\compare.html").find("<title>Comparing snapshots"), std::string::npos);
  EXPECT_NE(test::ReadFileBytes(folder + "\\style.css"), "tampered");
  for (const char* name : kGuideFiles) EXPECT_GT(FileSizeOf(folder + "\\" + name), 100) << name;
}

TEST(Help, EveryRelativeLinkOfThePagesReachesAnUnpackedFile) {
  ASSERT_TRUE(UnpackHelp());
  const std::string folder = HelpFolder();
  // Group 1 is the text between the quotes. The raw string needs its own delimiter because the
  // pattern itself contains a parenthesis followed by a quote.
  const std::regex link(R"re((?:href|src)\s*=\s*"([^"]*)")re");
  std::set<std::string> linked;
  for (const char* name : kGuideFiles) {
    const std::string file(name);
    // The length check comes first because size() - 5 would wrap round for a shorter name.
    if (file.size() < 5 || file.substr(file.size() - 5) != ".html") continue;
    const std::string page = test::ReadFileBytes(folder + "\\" + file);
    for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
      std::string target = (*it)[1].str();
      if (target.find(':') != std::string::npos) continue;  // none expected, checked below
      // Drops the fragment: "compare.html#top" becomes "compare.html", while a target without #
      // stays whole because npos takes everything. A link such as "#top" becomes empty and is
      // skipped, as it stays on its own page.
      target = target.substr(0, target.find('#'));
      if (target.empty()) continue;
      EXPECT_TRUE(FileExists(folder + "\\" + target)) << file << " links to " << target;
      linked.insert(target);
    }
    EXPECT_EQ(page.find("://"), std::string::npos) << file << " reaches outside the guide";
  }
  // Every page and both assets are reached from somewhere.
  for (const char* name : kGuideFiles) EXPECT_EQ(linked.count(name), 1u) << name;
}

TEST(Help, AnUnwritableTempFolderIsNamedInTheMessage) {
  test::TTempFolder temp;
  // An ordinary file stands where the temp folder should be, so no folder can be created beneath
  // it, whatever rights the test runs with.
  const std::string blocker = temp / "not-a-folder";
  test::WriteFileBytes(blocker, "x");
  TMemSystemFacts facts;
  facts.TempDir = blocker + "\\";
  TPlatformOverride override(nullptr, nullptr, &facts);

  // The replacements below capture locals by reference, so the saved dialogs must be back before
  // the test returns. That is done ahead of the ASSERT, which would leave the function early.
  gui::TSystemDialogs saved = gui::Application().Dialogs();
  gui::TMessageRequest shown;
  int boxes = 0;
  bool opened = false;
  gui::Application().Dialogs().Message = [&](const gui::TMessageRequest& request) {
    shown = request;
    ++boxes;
    return gui::mrOk;
  };
  gui::Application().Dialogs().ShellOpen = [&](const gui::TShellRequest&) { opened = true; };
  EXPECT_FALSE(UnpackHelp());
  EXPECT_EQ(HelpPagePath("index"), "");
  // Of the three calls only this one may show a box; the two before it report failure through
  // their results alone, which is why one box is expected in total.
  ShowHelp("index");
  gui::Application().Dialogs() = saved;

  EXPECT_FALSE(opened);
  ASSERT_EQ(boxes, 1);
  EXPECT_EQ(shown.Text, "Could not unpack the user guide to " + blocker + "\\Halvexa-Help.\r\n\r\n"
                        "Check that the temp folder can be written to and try again.");
  EXPECT_EQ(shown.Caption, "Halvexa Help");
  EXPECT_EQ(shown.Type, gui::mtInformation);
  EXPECT_EQ(shown.Buttons, gui::mbOk);
}

TEST(Help, WithoutTheLogThePageGoesToTheShell) {
  // With the variable removed, ShowHelp hands the page to the shell instead of writing a log line.
  SetEnv(L"HALVEXA_HELP_LOG", "");
  gui::TSystemDialogs saved = gui::Application().Dialogs();
  std::string opened;
  gui::Application().Dialogs().ShellOpen = [&](const gui::TShellRequest& request) { opened = request.File; };
  ShowHelp("registry");
  gui::Application().Dialogs() = saved;
  EXPECT_EQ(opened, HelpFolder() + "\\registry.html");
}

// Two shown windows for the whole suite (hiding one costs Wine seconds): the one behind has a
// keyword, the one in front has none, as a progress window in front of the Compare window.
class HelpKeys : public testing::Test {
protected:
  // Runs once before the first test of the suite. Front is shown last and activated so that it
  // lies above Behind, and pumping the messages lets the activation settle before a key is sent.
  static void SetUpTestSuite() {
    Behind = std::make_unique<gui::TForm>();
    Behind->SetHelpKeyword("compare");
    Behind->SetClientSize(300, 200);
    Behind->Show();
    Front = std::make_unique<gui::TForm>();
    Front->SetClientSize(200, 100);
    Front->Show();
    ::SetForegroundWindow(Front->Handle());
    ::SetActiveWindow(Front->Handle());
    gui::Application().ProcessMessages();
  }
  static void TearDownTestSuite() {
    Front.reset();
    Behind.reset();
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own folder and starts
  // without a log file.
  HelpKeys() {
    Log = Temp / "help log.txt";
    SetEnv(L"HALVEXA_HELP_LOG", Log);
    THelpHandler::Install();
  }
  // Undoes the process-wide changes: the message hook, the variable and any modifier key left down
  // by a failed test.
  ~HelpKeys() override {
    gui::Application().OnMessage = nullptr;
    SetEnv(L"HALVEXA_HELP_LOG", "");
    SetModifier(0, false);
  }

  // Sets the key state of this thread without real key presses. The general and left-hand codes
  // are cleared first, so at most one modifier is down; 0x80 is the bit that marks a key as down.
  // A call with down false only clears, whatever the key.
  static void SetModifier(int key, bool down) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    for (int k : {VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_LCONTROL, VK_MENU, VK_LMENU}) keys[k] = 0;
    if (down) keys[key] = 0x80;
    ::SetKeyboardState(keys);
  }
  // Goes through the application's loop, as a typed key does.
  static void PressF1(bool alt = false) {
    ::PostMessageW(Front->Handle(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK_F1, alt ? (1 << 29) : 0);
    // Posting only queues the key; pumping here means that its effect is complete when PressF1
    // returns.
    gui::Application().ProcessMessages();
  }
  // A log that was never created reads as empty, so "nothing happened" can be compared like any
  // other content.
  std::string LogText() const { return FileExists(Log) ? test::ReadFileBytes(Log) : std::string(); }

  static std::unique_ptr<gui::TForm> Behind;
  static std::unique_ptr<gui::TForm> Front;
  test::TTempFolder Temp;
  std::string Log;
};
std::unique_ptr<gui::TForm> HelpKeys::Behind;
std::unique_ptr<gui::TForm> HelpKeys::Front;

TEST_F(HelpKeys, F1InAWindowWithoutKeywordLogsThePageOfTheWindowBehind) {
  // The search for a keyword depends on this order, so the test stops here if Front is not on top.
  ASSERT_EQ(gui::Application().Forms().front(), Front.get());
  EXPECT_EQ(CurrentHelpKeyword(), "compare");
  PressF1();
  PressF1();
  // Two presses must give two lines, which shows that the log is appended to.
  const std::string line = "compare=" + HelpFolder() + "\\compare.html\r\n";
  EXPECT_EQ(LogText(), line + line);
}

TEST_F(HelpKeys, TheFrontWindowsOwnKeywordWins) {
  Front->SetHelpKeyword("registry");
  PressF1();
  // Front is shared by the suite, so its keyword is cleared before the check.
  Front->SetHelpKeyword("");
  EXPECT_EQ(LogText(), "registry=" + HelpFolder() + "\\registry.html\r\n");
}

TEST_F(HelpKeys, F1WithShiftCtrlOrAltDoesNothing) {
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    SetModifier(key, true);
    // With Alt held, Windows delivers F1 as a system key message, so that case is posted
    // differently.
    PressF1(key == VK_MENU);
    SetModifier(key, false);
    EXPECT_EQ(LogText(), "") << "modifier " << key;
  }
}

TEST_F(HelpKeys, TheLogKeepsTheKeywordAsGivenInUtf8WithoutByteOrderMark) {
  test::WriteFileBytes(Log, "earlier=line\r\n");
  ShowHelp("Compare ");
  ShowHelp("caf\xC3\xA9");
  // The line holds the keyword exactly as passed, with its capital and trailing space, although
  // the page is found from the normalised form. The unknown keyword keeps its two UTF-8 bytes for
  // the accented letter and leads to index.html.
  EXPECT_EQ(LogText(), "earlier=line\r\nCompare =" + HelpFolder() + "\\compare.html\r\n" + "caf\xC3\xA9=" +
                           HelpFolder() + "\\index.html\r\n");
}

}  // namespace
}  // namespace hx
