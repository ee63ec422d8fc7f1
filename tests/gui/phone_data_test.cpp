// The phone's own entries in the Phone data window: the call log, a
// contact changed and deleted through its box, and the export for a
// smartphone, against the real tool's dummy phone.
#include <sys/stat.h>

#include <functional>

#include <wx/dirdlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/fixture.h"
#include "phonedata/data_window.h"
#include "phonedata/entry_dialog.h"

namespace quorvel::test {
namespace {

// Builds a vCard 2.1 with a name and one cell number, each line ended by CRLF; `extra` goes just
// before END:VCARD, so every line in it must end in "\r\n" too, as the BDAY and TEL;WORK lines
// below do.
std::string Card(const std::string& n, const std::string& tel, const std::string& extra = "") {
  return "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + n + "\r\nTEL;CELL:" + tel + "\r\n" + extra + "END:VCARD\r\n";
}

class PhoneDataOwnEntries : public RealToolTest {
 protected:
  // Each call overwrites seed.vcf and then runs the tool's addnew on it, so entries are added one
  // at a time, in the order called, into the named memory.
  void Seed(const std::string& memory, const std::string& vcard) {
    WriteBytes(Path("seed.vcf"), vcard);
    Tool("addnew seed.vcf -yes -memory " + memory);
  }
  // Opens the window as the Phone menu does; a null result means no window named PhoneData came up
  // or it was not a DataWindow.
  DataWindow* Open() {
    wxMenuBar* bar = frame_->GetMenuBar();
    wxCommandEvent pick(wxEVT_MENU, bar->FindMenuItem("Phone", "Phone data..."));
    frame_->GetEventHandler()->ProcessEvent(pick);
    return dynamic_cast<DataWindow*>(wxWindow::FindWindowByName("PhoneData", frame_));
  }
  wxString Info(DataWindow* window) const {
    return dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("DataInfo", window))->GetLabel();
  }
};

// The three calls are seeded in the order their rows are expected: Dialled, Missed, Received. Each
// card's BDAY becomes that call's time, so 20261201 shows as "2026-12-01 00:00".
TEST_F(PhoneDataOwnEntries, CallsShowWithTheirTimesAndReplyFillsTheSmsPage) {
  Seed("DC", Card("Doe;John", "+420600111222", "BDAY:20261201\r\n"));
  Seed("MC", Card("Roe;Ann", "+420600333444", "BDAY:20261202\r\n"));
  Seed("RC", Card("Poe;Ed", "+420600777888", "BDAY:20261204\r\n"));
  ASSERT_NE(Start(), nullptr);
  DataWindow* window = Open();
  ASSERT_NE(window, nullptr);
  auto* kinds = dynamic_cast<wxListBox*>(wxWindow::FindWindowByName("DataKinds", window));
  ASSERT_EQ(kinds->GetString(DataWindow::kCalls), "Calls");
  // SetSelection alone sends no event in wxWidgets, so the list-box event is built and handed to
  // the handler by hand, with the index and the source set.
  kinds->SetSelection(DataWindow::kCalls);
  wxCommandEvent pick(wxEVT_LISTBOX, kinds->GetId());
  pick.SetInt(DataWindow::kCalls);
  pick.SetEventObject(kinds);
  kinds->GetEventHandler()->ProcessEvent(pick);
  ASSERT_EQ(kinds->GetSelection(), DataWindow::kCalls);
  const ListRows calls = ShownRows(dynamic_cast<wxDataViewCtrl*>(wxWindow::FindWindowByName("DataTable", window)));
  ASSERT_EQ(calls.rows.size(), 3u);
  const std::vector<std::string> types = {"Dialled", "Missed", "Received"};
  const std::vector<std::string> dates = {"2026-12-01 00:00", "2026-12-02 00:00", "2026-12-04 00:00"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls.rows[i].at(0), types[i]);
    EXPECT_EQ(calls.rows[i].at(1), dates[i]);
  }
  // The info label can change after the rows show, so it is polled for up to 2000 ms.
  EXPECT_TRUE(WaitUntil([&] { return Info(window).StartsWith("3 calls read"); }, 2000)) << Info(window);
  // Row 1 is the Missed call from Ann; Reply puts her number in the SMS page's recipient field and
  // switches the main window to tab 2.
  window->SelectItems({1});
  ASSERT_TRUE(window->Reply());
  EXPECT_EQ(Find<wxTextCtrl>("SMSRecipientText")->GetValue(), "+420600333444");
  EXPECT_EQ(frame_->Tabs()->GetSelection(), 2);
}

TEST_F(PhoneDataOwnEntries, EditingAContactKeepsItsNumbersAndTheCountAndDeletingRemovesIt) {
  Seed("ME", Card("Doe;John", "+420600111222", "TEL;WORK:+420222333444\r\n"));
  Seed("ME", Card("Roe;Ann", "+420600333444"));
  ASSERT_NE(Start(), nullptr);
  DataWindow* window = Open();
  // The contacts come from a read of the phone, so ReadPhone must succeed before ShowKind and
  // Contacts are used.
  ASSERT_TRUE(window->ReadPhone());
  window->ShowKind(DataWindow::kContacts);
  ASSERT_EQ(window->Contacts().size(), 2u);
  ASSERT_EQ(window->Contacts()[0].location, 1);
  window->SelectItems({0});
  ASSERT_TRUE(wxWindow::FindWindowByName("DataEditButton", window)->IsEnabled());
  bool edited = false;
  // wxTEST_DIALOG runs EditContact and expects one ContactDialog; only the first name is changed
  // before OK.
  wxTEST_DIALOG(
      edited = window->EditContact(),
      ExpectDialog<ContactDialog>(
          [](ContactDialog* dialog) {
            dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("ContactFirstName", dialog))->ChangeValue("Jonathan");
          },
          wxID_OK));
  EXPECT_TRUE(edited);
  EXPECT_EQ(Info(window), "The contact was changed: Phone, location 1.");
  ASSERT_EQ(window->Contacts().size(), 2u);
  const phonedata::Contact& changed = window->Contacts()[0];
  EXPECT_EQ(changed.location, 1);
  EXPECT_EQ(changed.firstName, "Jonathan");
  EXPECT_EQ(changed.lastName, "Doe");
  // The edit must keep both numbers in their order, the cell number first and then the work number
  // from the extra line.
  ASSERT_EQ(changed.numbers.size(), 2u);
  EXPECT_EQ(changed.numbers[0].number, "+420600111222");
  EXPECT_EQ(changed.numbers[1].number, "+420222333444");

  window->SelectItems({1});
  bool deleted = false;
  // The question counts the selected entries: with one row selected it asks about 1 entry, and Yes
  // answers it.
  wxTEST_DIALOG(deleted = window->DeleteEntries(), ExpectAsked("Delete 1 entry from the phone?", wxID_YES).Whole());
  EXPECT_TRUE(deleted);
  ASSERT_EQ(window->Contacts().size(), 1u);
  EXPECT_EQ(window->Contacts()[0].firstName, "Jonathan");
}

TEST_F(PhoneDataOwnEntries, ExportForASmartphoneWritesOneFolderWithTheAppsFiles) {
  Seed("MC", Card("Roe;Ann", "+420600333444", "BDAY:20261202\r\n"));
  Seed("ME", Card("Doe;John", "+420600111222"));
  ASSERT_NE(Start(), nullptr);
  // mkdir returns 0 only when "out" did not exist before, so the export starts from an empty
  // folder.
  ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
  wxMenuBar* bar = frame_->GetMenuBar();
  const int id = bar->FindMenuItem("Phone", wxString::FromUTF8("Export for a smartphone\xE2\x80\xA6"));
  ASSERT_NE(id, wxNOT_FOUND);
  wxCommandEvent pick(wxEVT_MENU, id);
  // The menu asks for a folder (GTK's folder box takes no folder from a
  // test: the same work is asked of the window with the folder below).
  wxTEST_DIALOG(frame_->GetEventHandler()->ProcessEvent(pick),
                ExpectDialog<wxDirDialog>([](wxDirDialog*) { return wxID_CANCEL; }));
  // The export goes into a subfolder named for-smartphone- followed by today's date in %Y-%m-%d
  // form.
  const std::string folder = Path("out/for-smartphone-" + wxDateTime::Now().Format("%Y-%m-%d").utf8_string());
  DataWindow* window = dynamic_cast<DataWindow*>(wxWindow::FindWindowByName("PhoneData", frame_));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->ExportForSmartphoneInto(wxString::FromUTF8(Path("out"))));
  ASSERT_TRUE(Exists(folder + "/README.txt")) << Info(window);
  EXPECT_TRUE(Exists(folder + "/contacts.vcf"));
  const std::string note = ReadBytes(folder + "/README.txt");
  // The MC seed is a call, so the README names a calls- file; no message was seeded, so it must
  // name no sms- file.
  EXPECT_NE(note.find("calls-"), std::string::npos) << note;
  EXPECT_EQ(note.find("sms-"), std::string::npos) << "no messages, no messages' file: " << note;
}

}  // namespace
}  // namespace quorvel::test
