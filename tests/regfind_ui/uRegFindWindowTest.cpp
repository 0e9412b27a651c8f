// The Find in Registry window driven as a user drives it, searching the real (Wine) registry for
// planted keys: input checks, the rated rows and the pane, the tick buttons, the .reg pair that
// Wine's regedit imports both ways, Open in Regedit, and a stopped search.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/uApplication.h"
#include "gui/uTimer.h"
#include "model/uErrors.h"
#include "model/uModels.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/win32/uWin32Handles.h"
#include "regfind/uHitRater.h"
#include "regfind/uRegFileWriter.h"
#include "regfind/uRegFindView.h"
#include "regfind/window/uRegFind.h"
#include "tests/gui/uGuiFixtures.h"
#include "ui/uUiCanvas.h"
#include "ui/uUiDraw.h"
#include "ui/uUiScale.h"
#include "ui/uWorkWindow.h"
#include "uRegFindFixture.h"
#include "tests/support/uWhenShown.h"

namespace hx {
namespace {

using hx::test::TWhenShown;

using gui::test::ClickAt;
using gui::test::Pump;
using gui::test::PumpUntil;
using test::Utf8;
using test::Wide;

// Answers every message box, save dialog and shell call in place of the user and records them;
// message boxes are answered from a script, then with No (or OK).
class TDialogScript {
public:
  TDialogScript() : FSaved(gui::Application().Dialogs()) {
    auto& dialogs = gui::Application().Dialogs();
    dialogs.Message = [this](const gui::TMessageRequest& request) {
      Messages.push_back(request);
      if (!Answers.empty()) {
        const gui::TModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
      }
      return request.Buttons == gui::mbOk ? gui::mrOk : gui::mrNo;
    };
    dialogs.SaveFile = [this](const gui::TFileRequest& request) -> std::optional<std::string> {
      SaveRequests.push_back(request);
      return SaveAnswer;
    };
    dialogs.ShellOpen = [this](const gui::TShellRequest& request) { Shell.push_back(request); };
  }
  ~TDialogScript() { gui::Application().Dialogs() = FSaved; }
  TDialogScript(const TDialogScript&) = delete;
  TDialogScript& operator=(const TDialogScript&) = delete;

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : Messages) texts.push_back(m.Text);
    return texts;
  }

  std::deque<gui::TModalResult> Answers;
  std::optional<std::string> SaveAnswer;
  std::vector<gui::TMessageRequest> Messages;
  std::vector<gui::TFileRequest> SaveRequests;
  std::vector<gui::TShellRequest> Shell;

private:
  gui::TSystemDialogs FSaved;
};

// The user's hive without the test keys of other test programs, which may run at the same
// time and write their own keys there.
std::vector<std::string> UserHive() {
  std::vector<std::string> kept;
  bool skipping = false;
  for (const std::string& line : test::ReadTree(L"")) {
    if (line.front() == '[') skipping = line.rfind("[Software\\HalvexaWin32Test-", 0) == 0;
    if (!skipping) kept.push_back(line);
  }
  return kept;
}

// The lines only one of two trees has, for a failure message.
std::string Difference(const std::vector<std::string>& AOne, const std::vector<std::string>& ATwo) {
  std::string text;
  for (const std::string& line : AOne)
    if (std::find(ATwo.begin(), ATwo.end(), line) == ATwo.end()) text += "- " + line + "\n";
  for (const std::string& line : ATwo)
    if (std::find(AOne.begin(), AOne.end(), line) == AOne.end()) text += "+ " + line + "\n";
  return text;
}

void ClickCheck(gui::TCheckBox& ABox) { ClickAt(ABox.Handle(), 6, ABox.Height() / 2); }

class RegFindWindow : public ::testing::Test {
protected:
  TfrmRegFind& Open() {
    FForm = std::make_unique<TfrmRegFind>(nullptr);
    FForm->Show();
    Pump();
    return *FForm;
  }
  // The planted word, searched for in the user's hive only: nothing else holds it, and the
  // machine's hive would only make the test slower.
  TfrmRegFind& Search() {
    TfrmRegFind& form = Open();
    ClickCheck(form.LocalMachineCheck());
    EXPECT_FALSE(form.LocalMachineCheck().Checked());
    form.Edit().SetText(FPlanted.Word());
    form.FindButton().Click();
    Pump();
    return form;
  }
  // The row of a hit, or -1.
  int Row(const std::string& AKey, const std::string& AValue = {}, TRegHitKind AKind = hkValue) const {
    for (int row = 0; row < FForm->List().ItemCount(); ++row) {
      const TRegHit& hit = FForm->HitOfRow(row);
      if (hit.KeyPath == AKey && hit.Kind == (AValue.empty() ? AKind : hkValue) && hit.ValueName == AValue) return row;
    }
    return -1;
  }
  int KeyRow(const std::string& AKey) const { return Row(AKey, {}, hkKey); }
  // What a click on the row does: it becomes the selected and focused one.
  void ClickRow(int ARow) {
    FForm->List().SetSelected(ARow, true);
    FForm->List().SetFocusedItem(ARow);
    Pump();
  }
  int TickedRows() const {
    int count = 0;
    for (int row = 0; row < FForm->List().ItemCount(); ++row) count += FForm->List().Checked(row) ? 1 : 0;
    return count;
  }
  std::string Summary() const { return FForm->Summary().Caption(); }
  // What was found, for a failure message.
  std::string Listing() const {
    std::string text = Summary() + "\n";
    for (const auto& hit : FForm->Hits())
      text += std::string(RatingCaption(hit->Rating)) + (hit->Locked ? " (protected) " : " ") + hit->KeyPath + " | " +
              hit->ValueName + " | " + hit->Reason + "\n";
    return text;
  }
  std::string Found(int ATicked) const {
    return "8 found, 3 likely leftover, 1 windows history, 2 check first, 1 still in use, 1 leave alone.   " +
           std::to_string(ATicked) + " ticked.";
  }

  test::TPlantedHits FPlanted;
  test::TTestFolder FFolder;
  std::unique_ptr<TfrmRegFind> FForm;
};

TEST_F(RegFindWindow, TheEmptyWindowAndTheInputChecksInTheirOrder) {
  TDialogScript dialogs;
  TfrmRegFind& form = Open();
  EXPECT_EQ(form.Caption(), "Find in Registry");
  EXPECT_EQ(form.HelpKeyword(), "registry");
  EXPECT_TRUE(form.Edit().Focused());
  EXPECT_EQ(Summary(), "Type a word, such as a program or company name, and click Find.");
  EXPECT_EQ(form.Detail().Text(), kRegFindDetailPrompt);
  for (TFlatButton* button : {&form.CreateButton(), &form.RegeditButton(), &form.TickLeftoversButton(),
                              &form.UntickAllButton(), &form.TickAllButton()})
    EXPECT_FALSE(button->Enabled()) << button->Caption();
  EXPECT_TRUE(form.FindButton().Default());
  EXPECT_TRUE(form.CloseButton().Cancel());
  // The buttons line up from the right edge: Close, Create, Open in Regedit, Untick, Tick all,
  // Tick likely leftovers, each 6 pixels from its right neighbour; the summary takes the rest.
  const int inner = form.BottomPanel().ClientWidth() - 12;
  EXPECT_EQ(form.CloseButton().Left() + form.CloseButton().Width(), inner);
  EXPECT_EQ(form.CreateButton().Left() + 150 + 6, form.CloseButton().Left());
  EXPECT_EQ(form.TickLeftoversButton().Left() + 150 + 6, form.TickAllButton().Left());
  EXPECT_EQ(form.Summary().Left() + form.Summary().Width(), form.TickLeftoversButton().Left() - 6);
  EXPECT_EQ(form.BottomPanel().Top() + form.BottomPanel().Height(), form.ClientHeight()) << "the lowest part";
  EXPECT_EQ(form.DetailBox().Top() + form.DetailBox().Height(), form.BottomPanel().Top());
  EXPECT_EQ(form.DetailBox().Height(), 104);
  EXPECT_EQ(form.Splitter().Height(), 5);
  EXPECT_EQ(form.Splitter().Top() + 5, form.DetailBox().Top());
  EXPECT_EQ(form.List().Top(), form.TopPanel().Height());
  EXPECT_EQ(form.List().Top() + form.List().Height(), form.Splitter().Top()) << "the list takes the rest";

  // "Changed since" alone enables the date.
  EXPECT_FALSE(form.DatePicker().Enabled());
  ClickCheck(form.SinceCheck());
  EXPECT_TRUE(form.DatePicker().Enabled());
  ClickCheck(form.SinceCheck());
  EXPECT_FALSE(form.DatePicker().Enabled());

  // Each check ends the command; the word is measured without the spaces around it.
  for (const char* typed : {"ab", "   x   ", " \t q\t "}) {
    form.Edit().SetText(typed);
    form.CloseButton().SetFocus();
    form.FindButton().Click();
    EXPECT_TRUE(form.Edit().Focused()) << typed;
  }
  form.Edit().SetText("  abc  ");
  for (gui::TCheckBox* box : {&form.KeysCheck(), &form.NamesCheck(), &form.DataCheck(), &form.LocalMachineCheck(),
                              &form.CurrentUserCheck()})
    ClickCheck(*box);
  form.FindButton().Click();
  ClickCheck(form.DataCheck());
  form.FindButton().Click();
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<std::string>{"Type at least 3 characters to search for.",
                                      "Type at least 3 characters to search for.",
                                      "Type at least 3 characters to search for.",
                                      "Choose at least one of Key names, Value names or Data.",
                                      "Choose at least one place to look in."}));
  for (const auto& message : dialogs.Messages) {
    EXPECT_EQ(message.Type, gui::mtInformation);
    EXPECT_EQ(message.Buttons, gui::mbOk);
  }
  EXPECT_TRUE(form.Hits().empty()) << "no search ran";
  EXPECT_EQ(Summary(), "Type a word, such as a program or company name, and click Find.");
}

TEST_F(RegFindWindow, AWordFromOutsideWaitsForFind) {
  bool looked = false;
  TWhenShown<TfrmRegFind> inspect([&](TfrmRegFind& form) {
    looked = true;
    EXPECT_EQ(form.Edit().Text(), FPlanted.Word());
    // Long enough for a search that had started by itself to have shown something.
    gui::test::PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(form.List().ItemCount(), 0);
    EXPECT_TRUE(form.Hits().empty());
    EXPECT_EQ(form.Summary().Caption(), "Type a word, such as a program or company name, and click Find.");
    form.CloseButton().Click();
  });
  ShowFindInRegistry(nullptr, FPlanted.Word());
  EXPECT_TRUE(looked);
}

TEST_F(RegFindWindow, RatedRowsTheirCellsAndThePane) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), test::TPlantedHits::kHitCount) << Listing();
  EXPECT_EQ(Summary(), Found(2));
  EXPECT_EQ(TickedRows(), 2) << "the two likely leftovers that can be deleted";
  // Sorted by rating; the rating is the row's caption, drawn over by its badge.
  for (int row = 1; row < form.List().ItemCount(); ++row)
    EXPECT_LE(form.HitOfRow(row - 1).Rating, form.HitOfRow(row).Rating);
  EXPECT_EQ(form.List().ItemText(0), "Likely leftover");
  EXPECT_EQ(form.List().ItemText(form.List().ItemCount() - 1), "Leave alone");
  // The image list makes rows 24 high; Wine's list view adds one pixel of its own.
  const RECT first = form.List().ItemRect(0);
  EXPECT_GE(first.bottom - first.top, 24);
  EXPECT_LE(first.bottom - first.top, 25);

  const int protectedRow = KeyRow(FPlanted.ProtectedKey());
  ASSERT_GE(protectedRow, 0);
  EXPECT_EQ(form.HitOfRow(protectedRow).Rating, rrLeftover);
  EXPECT_TRUE(form.HitOfRow(protectedRow).Locked);
  EXPECT_FALSE(form.List().Checked(protectedRow));

  // A data text of 301 characters: 300 and "..." in the list, all of it in the pane.
  const int longRow = Row(FPlanted.ValuesKey(), FPlanted.LongValue());
  ASSERT_GE(longRow, 0);
  EXPECT_EQ(form.List().ItemText(longRow, 3), FPlanted.LongData().substr(0, 300) + "...");
  EXPECT_EQ(form.List().ItemText(longRow, 2), FPlanted.LongValue());
  EXPECT_EQ(form.List().ItemText(longRow, 4).size(), 16u) << "yyyy-mm-dd hh:nn";
  ClickRow(longRow);
  EXPECT_EQ(form.List().FirstSelected(), longRow);
  const std::string pane = form.Detail().Text();
  EXPECT_EQ(pane.rfind("Check first: ", 0), 0u) << pane;
  EXPECT_NE(pane.find("\r\nValue: " + FPlanted.LongValue() + "   REG_SZ\r\nData:  " + FPlanted.LongData() + "\r\n"),
            std::string::npos)
      << pane;
  EXPECT_EQ(form.DetailEdge().Color(), RgbHex(0xB9770E));

  // A key hit: "(whole key)", and the pane says so instead of a type line.
  const int keyRow = KeyRow(FPlanted.LeaveAloneKey());
  ASSERT_GE(keyRow, 0);
  EXPECT_EQ(form.List().ItemText(keyRow, 2), "(whole key)");
  EXPECT_EQ(form.List().ItemText(keyRow, 3), "");
  ClickRow(keyRow);
  EXPECT_EQ(form.Detail().Text(), HitDetailText(form.HitOfRow(keyRow)));
  EXPECT_NE(form.Detail().Text().find("\r\nKey:   " + FPlanted.LeaveAloneKey() +
                                      "\r\nThe whole key matched, with everything inside it.\r\nFound in: Key name"),
            std::string::npos)
      << form.Detail().Text();
  EXPECT_EQ(form.Detail().Text().find("Value:"), std::string::npos);
  EXPECT_EQ(form.DetailEdge().Color(), RgbHex(0xC0392B));

  EXPECT_TRUE(form.CreateButton().Enabled() && form.RegeditButton().Enabled() && form.UntickAllButton().Enabled() &&
              form.TickAllButton().Enabled() && form.TickLeftoversButton().Enabled());
}

TEST_F(RegFindWindow, TickButtonsAndHandTicksKeepHitsListAndSummaryInStep) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), test::TPlantedHits::kHitCount);
  form.UntickAllButton().Click();
  EXPECT_EQ(TickedRows(), 0);
  EXPECT_EQ(Summary(), Found(0));
  EXPECT_FALSE(form.CreateButton().Enabled());
  EXPECT_TRUE(form.TickAllButton().Enabled() && form.UntickAllButton().Enabled());

  // A tick by hand goes into the hit and the summary.
  const int modeRow = Row(FPlanted.ValuesKey(), FPlanted.ModeValue());
  ASSERT_GE(modeRow, 0);
  form.List().SetChecked(modeRow, true);
  Pump();
  EXPECT_TRUE(form.HitOfRow(modeRow).Checked);
  EXPECT_EQ(Summary(), Found(1));
  EXPECT_TRUE(form.CreateButton().Enabled());

  // Tick likely leftovers adds the two that can be deleted and unticks nothing.
  form.TickLeftoversButton().Click();
  EXPECT_EQ(TickedRows(), 3);
  EXPECT_TRUE(form.List().Checked(modeRow));
  EXPECT_FALSE(form.List().Checked(KeyRow(FPlanted.ProtectedKey())));
  EXPECT_EQ(Summary(), Found(3));

  form.TickAllButton().Click();
  EXPECT_EQ(TickedRows(), 8) << "Leave alone and protected rows included";
  for (const auto& hit : form.Hits()) EXPECT_TRUE(hit->Checked);
  EXPECT_EQ(Summary(), Found(8));
  EXPECT_FALSE(form.TickAllButton().Enabled());

  form.List().SetChecked(modeRow, false);
  Pump();
  EXPECT_TRUE(form.TickAllButton().Enabled());
  EXPECT_EQ(Summary(), Found(7));
  form.UntickAllButton().Click();
  EXPECT_EQ(TickedRows(), 0);
  for (const auto& hit : form.Hits()) EXPECT_FALSE(hit->Checked);
}

// The pair on the real registry: the removal file deletes exactly the ticked hits (never the
// Leave alone one), the backup brings them back; the same name again asks before replacing.
TEST_F(RegFindWindow, CreateRegFilesWritesAPairThatRegeditImportsBothWays) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), test::TPlantedHits::kHitCount);
  const int modeRow = Row(FPlanted.ValuesKey(), FPlanted.ModeValue());
  const int leaveAloneRow = KeyRow(FPlanted.LeaveAloneKey());
  form.List().SetChecked(modeRow, true);
  form.List().SetChecked(leaveAloneRow, true);
  Pump();

  const std::wstring leftover = FPlanted.Relative(FPlanted.LeftoverKey());
  const std::wstring values = FPlanted.Relative(FPlanted.ValuesKey());
  const std::wstring leaveAlone = FPlanted.Relative(FPlanted.LeaveAloneKey());
  const auto leftoverBefore = test::ReadTree(leftover), valuesBefore = test::ReadTree(values),
             leaveAloneBefore = test::ReadTree(leaveAlone);
  ASSERT_FALSE(leftoverBefore.empty());

  TDialogScript dialogs;
  const std::string chosen = Utf8(FFolder / L"Pair.reg");
  dialogs.SaveAnswer = chosen;
  dialogs.Answers = {gui::mrYes};  // show the files in Explorer
  form.CreateButton().Click();

  ASSERT_EQ(dialogs.SaveRequests.size(), 1u);
  const gui::TFileRequest& request = dialogs.SaveRequests[0];
  EXPECT_EQ(request.Title, "Create .reg files");
  EXPECT_EQ(request.Filter, "Registry files (*.reg)|*.reg");
  EXPECT_EQ(request.DefaultExt, "reg");
  EXPECT_TRUE(request.PathMustExist);
  EXPECT_TRUE(EndsTextAscii(request.StartFolder, "\\Halvexa\\Registry backups")) << request.StartFolder;
  EXPECT_EQ(request.FileName.rfind(FPlanted.Word() + " - ", 0), 0u) << request.FileName;
  EXPECT_EQ(request.FileName.size(), FPlanted.Word().size() + 3 + 16) << request.FileName;

  const TRegFileNames names = RegFilePair(chosen, true);
  ASSERT_EQ(dialogs.Messages.size(), 1u) << "no replace question for new files";
  EXPECT_EQ(dialogs.Messages[0].Buttons, gui::mbYesNo);
  // The leftover key (its value goes with it), the leftover value and the Mode value; the Leave
  // alone key is only in the backup.
  EXPECT_EQ(dialogs.Messages[0].Text,
            "Backup:\r\n" + names.Backup + "\r\n\r\nRemoval (3 entries):\r\n" + names.Removal +
                "\r\n\r\nNothing has been removed yet. Open the removal file in Notepad to check it, then "
                "double-click it to remove the entries. To undo, double-click the backup file.\r\n\r\nShow the "
                "files in Explorer?");
  ASSERT_EQ(dialogs.Shell.size(), 1u);
  EXPECT_EQ(dialogs.Shell[0].File, "explorer.exe");
  EXPECT_EQ(dialogs.Shell[0].Parameters, "/select,\"" + names.Backup + "\"");

  test::ImportWithRegedit(names.Removal);
  EXPECT_TRUE(test::ReadTree(leftover).empty()) << "the ticked key is gone";
  std::vector<std::string> valuesWithoutTicked;
  for (const std::string& line : valuesBefore)
    if (line.rfind("  \"" + FPlanted.ModeValue() + "\"|", 0) != 0 &&
        line.rfind("  \"" + FPlanted.GoneValue() + "\"|", 0) != 0)
      valuesWithoutTicked.push_back(line);
  EXPECT_EQ(test::ReadTree(values), valuesWithoutTicked) << "only the ticked values went";
  EXPECT_EQ(test::ReadTree(leaveAlone), leaveAloneBefore) << "Leave alone is never removed";
  test::ImportWithRegedit(names.Backup);
  EXPECT_EQ(test::ReadTree(leftover), leftoverBefore);
  EXPECT_EQ(test::ReadTree(values), valuesBefore);
  EXPECT_EQ(test::ReadTree(leaveAlone), leaveAloneBefore);

  // The same name again, answered No: both files stay as they were, nothing more is said.
  const std::string backupBytes = test::ReadWholeFile(Wide(names.Backup));
  const std::string removalBytes = test::ReadWholeFile(Wide(names.Removal));
  form.UntickAllButton().Click();
  form.List().SetChecked(KeyRow(FPlanted.HistoryKey()), true);
  Pump();
  dialogs.Messages.clear();
  dialogs.Answers = {gui::mrNo};
  form.CreateButton().Click();
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"Files with this name already exist. Replace them?"}));
  EXPECT_EQ(dialogs.Messages[0].Buttons, gui::mbYesNo);
  EXPECT_EQ(test::ReadWholeFile(Wide(names.Backup)), backupBytes);
  EXPECT_EQ(test::ReadWholeFile(Wide(names.Removal)), removalBytes);

  // Cancelling the save dialog ends the command.
  dialogs.Messages.clear();
  dialogs.SaveAnswer.reset();
  form.CreateButton().Click();
  EXPECT_TRUE(dialogs.Messages.empty());
}

// A ticked key whose backup cannot hold all of it stays out of the removal file, and the message
// says which and why; a pair that cannot be written is an error box, and nothing appears.
TEST_F(RegFindWindow, WhatTheRemovalFileLeftOutAndAFailedWrite) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), test::TPlantedHits::kHitCount);
  const test::TSealedKey sealed(FPlanted.Relative(FPlanted.LeftoverKey()) + L"\\Sealed");
  form.UntickAllButton().Click();
  form.List().SetChecked(KeyRow(FPlanted.LeftoverKey()), true);
  form.List().SetChecked(Row(FPlanted.ValuesKey(), FPlanted.ModeValue()), true);
  Pump();

  TDialogScript dialogs;
  const std::string chosen = Utf8(FFolder / L"Gap.reg");
  dialogs.SaveAnswer = chosen;
  form.CreateButton().Click();
  const TRegFileNames names = RegFilePair(chosen, true);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  const std::string& text = dialogs.Messages[0].Text;
  EXPECT_NE(text.find("\r\n\r\nRemoval (1 entries):\r\n" + names.Removal +
                      "\r\n\r\n1 ticked entry was left out of the removal file because its backup could not be made "
                      "complete:\r\n[" + FPlanted.LeftoverKey() + "]: the subkey " + FPlanted.LeftoverKey() +
                      "\\Sealed could not be opened (error 5)\r\n\r\nNothing has been removed yet."),
            std::string::npos)
      << text;
  auto utf16 = [](const std::wstring& AText) {
    return std::string(reinterpret_cast<const char*>(AText.data()), AText.size() * sizeof(wchar_t));
  };
  const std::string removal = test::ReadWholeFile(Wide(names.Removal));
  EXPECT_EQ(removal.find(utf16(L"[-" + Wide(FPlanted.LeftoverKey()) + L"]")), std::string::npos);
  EXPECT_NE(removal.find(utf16(L"\"" + Wide(FPlanted.ModeValue()) + L"\"=-")), std::string::npos);

  // A folder that is not there: the error box, and neither file.
  dialogs.Messages.clear();
  const std::string nowhere = Utf8(FFolder / L"missing\\Pair.reg");
  dialogs.SaveAnswer = nowhere;
  form.CreateButton().Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Type, gui::mtError);
  EXPECT_EQ(dialogs.Messages[0].Text.rfind("The .reg files could not be written.\r\n\r\n", 0), 0u)
      << dialogs.Messages[0].Text;
  EXPECT_GT(dialogs.Messages[0].Text.size(), std::string("The .reg files could not be written.\r\n\r\n").size());
  EXPECT_FALSE(test::PathExists(Wide(RegFilePair(nowhere, true).Backup)));
  EXPECT_TRUE(dialogs.Shell.empty());
}

// Only Leave alone rows ticked: a backup alone. A removal file of an earlier pair with that name
// would look like the new backup's partner: the replace question covers it, and Yes deletes it.
TEST_F(RegFindWindow, OnlyLeaveAloneTickedWritesTheBackupAloneAndRetiresAStaleRemovalFile) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), test::TPlantedHits::kHitCount);
  form.UntickAllButton().Click();
  form.List().SetChecked(KeyRow(FPlanted.LeaveAloneKey()), true);
  Pump();

  TDialogScript dialogs;
  const std::string chosen = Utf8(FFolder / L"Alone.reg");
  dialogs.SaveAnswer = chosen;
  form.CreateButton().Click();
  const TRegFileNames names = RegFilePair(chosen, false);
  const std::string staleName = RegFilePair(chosen, true).Removal;
  EXPECT_TRUE(names.Removal.empty());
  EXPECT_TRUE(test::PathExists(Wide(names.Backup)));
  EXPECT_FALSE(test::PathExists(Wide(staleName)));
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<std::string>{"Backup:\r\n" + names.Backup +
                                      "\r\n\r\nEverything ticked is rated \"Leave alone\", so no removal file was "
                                      "made.\r\n\r\nShow the files in Explorer?"}));
  EXPECT_TRUE(dialogs.Shell.empty()) << "answered No";

  // A stale removal file beside it: No keeps everything as it was...
  ::DeleteFileW(Wide(names.Backup).c_str());
  test::MakeFile(Wide(staleName), "stale");
  dialogs.Messages.clear();
  dialogs.Answers = {gui::mrNo};
  form.CreateButton().Click();
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"Files with this name already exist. Replace them?"}));
  EXPECT_FALSE(test::PathExists(Wide(names.Backup)));
  EXPECT_EQ(test::ReadWholeFile(Wide(staleName)), "stale");

  // ...and Yes writes the backup and deletes the stale file, saying so.
  dialogs.Messages.clear();
  dialogs.Answers = {gui::mrYes, gui::mrNo};
  form.CreateButton().Click();
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_TRUE(test::PathExists(Wide(names.Backup)));
  EXPECT_FALSE(test::PathExists(Wide(staleName)));
  EXPECT_NE(dialogs.Messages[1].Text.find("The removal file of an earlier run with this name was deleted, so that it "
                                          "is not taken for one that belongs to this backup:\r\n" + staleName),
            std::string::npos)
      << dialogs.Messages[1].Text;
}

// Registry Editor's LastKey is the one thing written, and regedit.exe -m starts through the
// replaceable shell call.
TEST_F(RegFindWindow, OpenInRegeditWritesExactlyOneValue) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), test::TPlantedHits::kHitCount);
  const std::wstring applet = Wide(kRegeditAppletKey);
  // What Wine's prefix had there, put back at the end.
  struct TRestore {
    std::wstring Key;
    bool Existed = false;
    std::wstring TopmostMissing;  // the first level of Key the prefix did not have
    std::optional<std::wstring> Value;
    ~TRestore() {
      if (!Existed) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, TopmostMissing.c_str());
        return;
      }
      UniqueRegKey key;
      if (::RegOpenKeyExW(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) return;
      if (Value)
        ::RegSetValueExW(key.get(), L"LastKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(Value->c_str()),
                         static_cast<DWORD>((Value->size() + 1) * sizeof(wchar_t)));
      else
        ::RegDeleteValueW(key.get(), L"LastKey");
    }
  } restore{applet};
  {
    UniqueRegKey key;
    restore.Existed = ::RegOpenKeyExW(HKEY_CURRENT_USER, applet.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
    wchar_t buffer[4096];
    DWORD bytes = sizeof buffer;
    if (restore.Existed &&
        ::RegQueryValueExW(key.get(), L"LastKey", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes) ==
            ERROR_SUCCESS)
      restore.Value = std::wstring(buffer, bytes / sizeof(wchar_t)).c_str();
    for (std::wstring path = applet; !restore.Existed && !path.empty();) {
      UniqueRegKey probe;
      if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, probe.put()) == ERROR_SUCCESS) break;
      restore.TopmostMissing = path;
      const std::size_t cut = path.rfind(L'\\');
      path = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
    }
  }

  TDialogScript dialogs;
  const std::vector<std::string> before = UserHive();
  form.RegeditButton().Click();
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"Select a row first."}));
  EXPECT_TRUE(dialogs.Shell.empty());
  const std::vector<std::string> unchanged = UserHive();
  EXPECT_EQ(unchanged, before) << "nothing written without a row\n" << Difference(before, unchanged);

  const int row = Row(FPlanted.ValuesKey(), FPlanted.InUseValue());
  ASSERT_GE(row, 0);
  ClickRow(row);
  form.RegeditButton().Click();
  ASSERT_EQ(dialogs.Shell.size(), 1u);
  EXPECT_EQ(dialogs.Shell[0].File, "regedit.exe");
  EXPECT_EQ(dialogs.Shell[0].Parameters, "-m");

  // The whole user hive differs by that one value, and by the keys leading to it where the
  // prefix had none.
  std::string hex;
  for (wchar_t unit : Wide(RegeditLastKey(form.HitOfRow(row))) + L'\0')
    hex += Format("%.2x%.2x", unit & 0xFF, (unit >> 8) & 0xFF);
  EXPECT_EQ(test::ReadTree(applet).size() >= 2 ? test::ReadTree(applet)[0] : "", "[]");
  const std::vector<std::string> appletTree = test::ReadTree(applet);
  EXPECT_NE(std::find(appletTree.begin(), appletTree.end(), "  \"LastKey\"|1|" + hex), appletTree.end());
  const std::string appletHeader = "[" + std::string(kRegeditAppletKey) + "]";
  auto withoutLastKey = [&](const std::vector<std::string>& tree) {
    std::vector<std::string> kept;
    bool inApplet = false;
    for (const std::string& line : tree) {
      if (line.front() == '[') inApplet = line == appletHeader;
      if (!(inApplet && line.rfind("  \"LastKey\"|", 0) == 0)) kept.push_back(line);
    }
    return kept;
  };
  const std::vector<std::string> was = withoutLastKey(before);
  std::vector<std::string> now;
  for (const std::string& line : withoutLastKey(UserHive())) {
    const bool newKey = line.front() == '[' && std::find(was.begin(), was.end(), line) == was.end();
    if (newKey) {
      EXPECT_EQ((std::string(kRegeditAppletKey) + "\\").rfind(line.substr(1, line.size() - 2) + "\\", 0), 0u)
          << "a key that was made: " << line;
      continue;
    }
    now.push_back(line);
  }
  EXPECT_EQ(now, was) << Difference(was, now);
}

// The user stops the search while it rates: the hits found so far, not yet rated, none ticked.
TEST_F(RegFindWindow, AStoppedSearchShowsWhatItFound) {
  TfrmRegFind& form = Open();
  ClickCheck(form.LocalMachineCheck());
  // The stop comes once the search is through, so that it falls into the rating.
  std::atomic<bool> searched{false};
  form.SetSearchWork([&searched](const TRegSearchOptions& options, TRegHitList& hits, TWorkContext& context,
                                 bool& truncated) {
    SearchRegistry(options, hits, &context, truncated);
    searched = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!context.Cancelled() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (context.Cancelled()) throw EScanCanceled("Scan cancelled.");
    RateHits(options, hits, &context);
  });
  std::string title;
  TWhenShown<TfrmWork> stop([&](TfrmWork& work) {
    title = work.Caption();
    EXPECT_TRUE(PumpUntil([&] { return searched.load(); }, std::chrono::seconds(20)));
    work.CancelButton().Click();
  });
  form.SetWord(FPlanted.Word());
  form.FindButton().Click();
  EXPECT_TRUE(stop.Ran());
  EXPECT_EQ(title, "Searching the registry");
  EXPECT_EQ(Summary(), "Search stopped. 8 found, 8 check first.   0 ticked.");
  ASSERT_EQ(form.List().ItemCount(), 8);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(form.List().ItemText(row), "Check first");
    EXPECT_FALSE(form.List().Checked(row));
  }
  ClickRow(0);
  EXPECT_EQ(form.Detail().Text().rfind("Check first: Not checked (the search was stopped).\r\n", 0), 0u);
}

// The pixels of a rectangle of a window's client area or of a badge drawn on its own, read
// through a 32-bit surface.
class TPixels {
public:
  TPixels(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight), FDc(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = AWidth;
    info.bmiHeader.biHeight = -AHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    FBitmap = ::CreateDIBSection(FDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<const std::uint32_t*>(bits);
    FPrevious = ::SelectObject(FDc, FBitmap);
  }
  ~TPixels() {
    ::SelectObject(FDc, FPrevious);
    ::DeleteObject(FBitmap);
    ::DeleteDC(FDc);
  }
  TPixels(const TPixels&) = delete;
  TPixels& operator=(const TPixels&) = delete;
  HDC Dc() const { return FDc; }
  std::uint32_t At(int AX, int AY) const {
    ::GdiFlush();
    return FBits[static_cast<std::size_t>(AY) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(AX)] & 0xFFFFFF;
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

private:
  int FWidth;
  int FHeight;
  HDC FDc;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FPrevious = nullptr;
  const std::uint32_t* FBits = nullptr;
};

// How many pixels of each row's caption cell differ from its badge drawn in place, on a surface
// like the list's own and on the background the row shows left of the badge; the backgrounds of
// the rows, in their order.
int BadgeDifferences(TfrmRegFind& AForm, std::vector<std::uint32_t>& ABackgrounds) {
  gui::TListView& list = AForm.List();
  ::RedrawWindow(list.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT client{};
  ::GetClientRect(list.Handle(), &client);
  TPixels shown(client.right, client.bottom);
  gui::TWindowDc screen(list.Handle());
  ::BitBlt(shown.Dc(), 0, 0, client.right, client.bottom, screen.get(), 0, 0, SRCCOPY);
  int differences = 0;
  ABackgrounds.clear();
  for (int row = 0; row < list.ItemCount(); ++row) {
    const RECT label = list.ItemRect(row, LVIR_LABEL);
    const int width = label.right - label.left;
    const int height = label.bottom - label.top;
    const std::uint32_t back = shown.At(label.left + 1, label.top + 1);
    ABackgrounds.push_back(back);
    gui::UniqueBitmap surface(::CreateCompatibleBitmap(screen.get(), width, height));
    gui::UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    const HGDIOBJ previous = ::SelectObject(dc.get(), surface.get());
    {
      gui::TCanvas target(dc.get());
      target.SetFont(list.Font());
      TUiCanvas canvas(target);
      // The surface holds blue in the low byte, as COLORREF holds red.
      const TColor background = RGB((back >> 16) & 0xFF, (back >> 8) & 0xFF, back & 0xFF);
      canvas.FillSolid({0, 0, width, height}, background);
      const TRegRating rating = AForm.HitOfRow(row).Rating;
      DrawBadge(canvas, {0, 0, width, height}, RatingCaption(rating), RgbHex(RatingColours(rating).Text),
                RgbHex(RatingColours(rating).Fill), true, GetUiPpi());
    }
    TPixels drawn(width, height);
    ::BitBlt(drawn.Dc(), 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
    ::SelectObject(dc.get(), previous);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) differences += shown.At(label.left + x, label.top + y) != drawn.At(x, y);
  }
  return differences;
}

// The badges are drawn once for each rating and background and then copied: every row must
// still look exactly as its badge drawn in place, on a selected row too and after the caption
// column changes width.
TEST_F(RegFindWindow, EachRowsBadgeLooksAsDrawnInPlace) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), test::TPlantedHits::kHitCount) << Listing();
  ClickRow(1);
  std::vector<std::uint32_t> backgrounds;
  EXPECT_EQ(BadgeDifferences(form, backgrounds), 0);
  ASSERT_EQ(backgrounds.size(), static_cast<std::size_t>(test::TPlantedHits::kHitCount));
  EXPECT_NE(backgrounds[1], backgrounds[2]) << "the selected row has a background of its own";
  EXPECT_EQ(backgrounds[0], backgrounds[2]);
  // Narrower than "Likely leftover": the badge is cut.
  form.List().SetColumnWidth(0, 90);
  EXPECT_EQ(BadgeDifferences(form, backgrounds), 0);
  ClickRow(2);
  EXPECT_EQ(BadgeDifferences(form, backgrounds), 0);
  EXPECT_EQ(backgrounds[1], backgrounds[0]);
}

// A truncated search says so before the summary; a failing one leaves the shown results alone.
TEST_F(RegFindWindow, TruncationSentenceAndAFailedSearch) {
  TfrmRegFind& form = Search();
  ASSERT_EQ(form.List().ItemCount(), 8);
  form.SetSearchWork([](const TRegSearchOptions& options, TRegHitList& hits, TWorkContext& context, bool& truncated) {
    SearchAndRateHits(options, hits, context, truncated);
    truncated = true;
  });
  form.FindButton().Click();
  Pump();
  EXPECT_EQ(Summary(), "Showing the first 20000 matches; try a longer word. " + Found(2));

  TDialogScript dialogs;
  form.SetSearchWork([](const TRegSearchOptions&, TRegHitList& hits, TWorkContext&, bool&) {
    hits.push_back(std::make_unique<TRegHit>());
    throw Exception("The registry could not be read.");
  });
  // Clicked as the user clicks, so that the error takes the way of every error of a handler.
  ClickAt(form.FindButton().Handle(), 10, 10);
  Pump();
  EXPECT_EQ(dialogs.MessageTexts(), (std::vector<std::string>{"The registry could not be read."}));
  EXPECT_EQ(form.List().ItemCount(), 8) << "the previous results stay";
  EXPECT_EQ(form.Hits().size(), 8u);
}

}  // namespace
}  // namespace hx
