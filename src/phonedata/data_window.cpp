#include "phonedata/data_window.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataview.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include "app/accessible.h"
#include "app/main_window.h"
#include "boxes/file_chooser.h"
#include "boxes/restore_boxes.h"
#include "core/phonedata/csv.h"
#include "core/engine/quote.h"
#include "core/engine/translated.h"
#include "core/phonedata/restore_check.h"
#include "core/phonedata/sms_places.h"
#include "core/phonedata/tables.h"
#include "phonedata/data_model.h"

namespace quorvel {

using namespace phonedata;

namespace {

constexpr const char* kWindowName = "PhoneData";
// TRANSLATORS: the title of the window that shows the phone's messages, contacts, calendar and to-do list.
constexpr const char* kTitle = wxTRANSLATE("Phone data");
// The kinds in the list beside the table, in the order of DataWindow::Kind.
const char* const kKindNames[] = {
    // TRANSLATORS: a kind of data in the Phone data window's list: the phone's text messages.
    wxTRANSLATE("Messages"),
    // TRANSLATORS: a kind of data in the Phone data window's list: the phone book.
    wxTRANSLATE("Contacts"),
    // TRANSLATORS: a kind of data in the Phone data window's list: the phone's calendar.
    wxTRANSLATE("Calendar"),
    // TRANSLATORS: a kind of data in the Phone data window's list: the phone's to-do list.
    wxTRANSLATE("To-do"),
    // TRANSLATORS: a kind of data in the Phone data window's list: dialled, missed and received calls.
    wxTRANSLATE("Calls"),
};
// The name an export of each kind is offered under: a file's name, in
// English in every language.
const char* const kFileNames[] = {"messages", "contacts", "calendar", "to-do", "calls"};

// What an export of each kind says: whole sentences, as the kinds' names
// change with their place in a sentence in some languages.
struct ExportTexts {
  const char* all;       // the file dialog's title for all entries
  const char* selected;  // the same for the selected ones
  const char* failed;    // what went wrong, before why
};
const ExportTexts kExportTexts[] = {
    {
        // TRANSLATORS: the title of the file dialog for exporting every message.
        wxTRANSLATE("Export all messages"),
        // TRANSLATORS: the title of the file dialog for exporting the messages selected in the table.
        wxTRANSLATE("Export the selected messages"),
        // TRANSLATORS: what failed, in the error of an export; why follows after a colon.
        wxTRANSLATE("The messages were not exported"),
    },
    {
        wxTRANSLATE("Export all contacts"),
        wxTRANSLATE("Export the selected contacts"),
        // TRANSLATORS: what failed, in the error of an export; why follows after a colon.
        wxTRANSLATE("The contacts were not exported"),
    },
    {
        // TRANSLATORS: the title of the file dialog for exporting every calendar entry.
        wxTRANSLATE("Export the whole calendar"),
        // TRANSLATORS: the title of the file dialog for exporting the calendar entries selected in the table.
        wxTRANSLATE("Export the selected calendar entries"),
        // TRANSLATORS: what failed, in the error of an export of calendar entries; why follows after a colon.
        wxTRANSLATE("The calendar was not exported"),
    },
    {
        // TRANSLATORS: the title of the file dialog for exporting every to-do entry.
        wxTRANSLATE("Export the whole to-do list"),
        // TRANSLATORS: the title of the file dialog for exporting the to-do entries selected in the table.
        wxTRANSLATE("Export the selected to-do entries"),
        // TRANSLATORS: what failed, in the error of an export of to-do entries; why follows after a colon.
        wxTRANSLATE("The to-do list was not exported"),
    },
    {
        // TRANSLATORS: the title of the file dialog for exporting every call of the call log.
        wxTRANSLATE("Export all calls"),
        // TRANSLATORS: the title of the file dialog for exporting the calls selected in the table.
        wxTRANSLATE("Export the selected calls"),
        // TRANSLATORS: what failed, in the error of an export of calls; why follows after a colon.
        wxTRANSLATE("The calls were not exported"),
    },
};
wxString U(const std::string& text) { return wxString::FromUTF8(text); }
std::string Bytes(const wxString& text) { return std::string(text.utf8_str()); }

// "1 contact", "2 contacts".
wxString MessagesCount(std::size_t n) {
  // TRANSLATORS: a count of messages, alone or in a list such as "35 messages, 23 contacts, 7 calendar entries".
  return wxString::Format(TranslatedPlural("%zu message", "%zu messages", n), n);
}
wxString ContactsCount(std::size_t n) {
  // TRANSLATORS: a count of contacts, alone or in a list such as "35 messages, 23 contacts, 7 calendar entries".
  return wxString::Format(TranslatedPlural("%zu contact", "%zu contacts", n), n);
}
wxString CalendarCount(std::size_t n) {
  // TRANSLATORS: a count of calendar entries, alone or in a list such as "23 contacts, 7 calendar entries".
  return wxString::Format(TranslatedPlural("%zu calendar entry", "%zu calendar entries", n), n);
}
wxString TodoCount(std::size_t n) {
  // TRANSLATORS: a count of to-do entries, alone or in a list such as "7 calendar entries, 6 to-do entries".
  return wxString::Format(TranslatedPlural("%zu to-do entry", "%zu to-do entries", n), n);
}

// What a failure says after the colon when a file let it down.
wxString CannotWrite(const wxString& path) {
  // TRANSLATORS: why something failed, after a colon; %s is a file or folder.
  return wxString::Format(_("cannot write %s"), path);
}

wxString DataCounts(const PhoneBackup& data) {
  return ContactsCount(data.contacts.size()) + ", " + CalendarCount(data.calendar.size()) + ", " +
         TodoCount(data.todos.size());
}

using services::Problem;

// TRANSLATORS: why reading the phone failed: the user stopped the tool.
wxString Stopped() { return _("stopped"); }

// Why a read or a picked file let the window down, in its words.
wxString Why(const Problem& problem) {
  switch (problem.kind) {
    case Problem::Kind::kStopped:
      return Stopped();
    case Problem::Kind::kNoMessagesWritten:
      // TRANSLATORS: why reading the phone's messages failed, when the tool said nothing.
      return _("the tool wrote no messages");
    case Problem::Kind::kNoBackupWritten:
      // TRANSLATORS: why reading the phone's contacts, calendar and to-do list failed, when the tool said nothing.
      return _("the tool wrote no backup");
    case Problem::Kind::kNoFolder:
      // TRANSLATORS: why nothing was done in the Phone data window: a folder, then the system's reason.
      return wxString::Format(_("no private folder for the phone's data could be made in %s (%s)"), U(problem.detail),
                              U(std::strerror(problem.error)));
    case Problem::Kind::kNoConfiguration:
      // TRANSLATORS: why reading the phone failed: the tool has no configuration yet.
      return Translated("the tool has no phone set up yet: Phone > Connect phone\u2026 finds one and tests it");
    case Problem::Kind::kCannotWrite:
      return CannotWrite(U(problem.detail));
    case Problem::Kind::kNone:
    case Problem::Kind::kToolSaid:
    case Problem::Kind::kUnreadable:
      break;
  }
  return U(problem.detail);
}

bool Ask(wxWindow* parent, const wxString& text, const wxString& caption) {
  return wxMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxYES;
}

}  // namespace

DataWindow::DataWindow(MainWindow& main, Runner& runner)
    : wxFrame(main.Window(), wxID_ANY, Translated(kTitle), wxDefaultPosition, wxSize(900, 620), wxDEFAULT_FRAME_STYLE,
              kWindowName),
      main_(main),
      runner_(runner, this),
      // TRANSLATORS: in the running window, while the program reads what the tool wrote.
      service_(runner_,
               {_("Reading the phone's messages"), _("Reading the phone's contacts, calendar and to-do list")}) {
  tables_[kMessages].emplace(MessagesTable({}));
  tables_[kContacts].emplace(ContactsTable({}));
  tables_[kCalendar].emplace(CalendarTable({}));
  tables_[kTodo].emplace(TodoTable({}));
  tables_[kCalls].emplace(phone::CallsTable({}));
  Build();
  ShowKind(kMessages);
}

DataWindow::~DataWindow() = default;

DataWindow* DataWindow::Of(MainWindow* main) {
  return dynamic_cast<DataWindow*>(wxWindow::FindWindowByName(kWindowName, main->Window()));
}

DataWindow* DataWindow::Open(MainWindow* main, Runner& runner) {
  auto* window = dynamic_cast<DataWindow*>(wxWindow::FindWindowByName(kWindowName, main->Window()));
  if (!window) window = new DataWindow(*main, runner);
  window->Show();
  window->Raise();
  window->search_->SetFocus();
  return window;
}

void DataWindow::Build() {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "DataPanel");
  const auto button = [panel](const wxString& label, const char* name) {
    return new wxButton(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
  };

  auto* kindsLabel =
      // TRANSLATORS: the caption of the list of kinds of data (messages, contacts, calendar, to-do); its &-letter
      // must differ from those of the window's buttons.
      new wxStaticText(panel, wxID_ANY, _("Sho&w:"), wxDefaultPosition, wxDefaultSize, 0, "DataKindsLabel");
  kinds_ = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxSize(120, -1), 0, nullptr, wxLB_SINGLE,
                         wxDefaultValidator, "DataKinds");
  for (const char* name : kKindNames) kinds_->Append(Translated(name));
  // TRANSLATORS: what a screen reader says for the list of kinds of data.
  Describe(kinds_, _("Kind of data"), kindsLabel);

  auto* searchLabel =
      new wxStaticText(panel, wxID_ANY, _("S&earch:"), wxDefaultPosition, wxDefaultSize, 0, "DataSearchLabel");
  search_ = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(220, -1), wxTE_PROCESS_ENTER,
                           wxDefaultValidator, "DataSearch");
  // TRANSLATORS: what a screen reader says for the field that filters the table.
  Describe(search_, _("Search"), searchLabel);
  conversationLabel_ =
      // TRANSLATORS: the caption of the choice between all messages and the messages exchanged with one number.
      new wxStaticText(panel, wxID_ANY, _("&View:"), wxDefaultPosition, wxDefaultSize, 0, "DataConversationLabel");
  conversation_ = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(260, -1), 0, nullptr, 0, wxDefaultValidator,
                               "DataConversation");
  // TRANSLATORS: what a screen reader says for the choice between all messages and one number's.
  Describe(conversation_, _("View of messages"), conversationLabel_);

  list_ = new wxDataViewCtrl(panel, wxID_ANY, wxDefaultPosition, wxSize(600, 300),
                             wxDV_MULTIPLE | wxDV_ROW_LINES | wxDV_HORIZ_RULES, wxDefaultValidator, "DataTable");
  model_ = new TableModel;
  list_->AssociateModel(model_);
  model_->DecRef();  // the control keeps it
  // TRANSLATORS: what a screen reader says for the table of messages, contacts, calendar or to-do entries.
  Describe(list_, _("Entries"));

  auto* detailsLabel =
      // TRANSLATORS: the caption of the area that shows the whole of the chosen entry (no &-letter: Tab reaches it).
      new wxStaticText(panel, wxID_ANY, _("Details:"), wxDefaultPosition, wxDefaultSize, 0, "DataDetailsLabel");
  details_ = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 120),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP, wxDefaultValidator, "DataDetails");
  // TRANSLATORS: what a screen reader says for the area that shows the whole of the chosen entry.
  Describe(details_, _("Details"), detailsLabel);
  info_ = new wxStaticText(panel, wxID_ANY, _("Nothing read from the phone yet."), wxDefaultPosition, wxDefaultSize,
                           wxST_NO_AUTORESIZE, "DataInfo");
  DescribeFurther(list_, info_->GetLabel());

  auto* read = button(_("&Read from phone"), "DataReadButton");
  // TRANSLATORS: a button: copies the selected entries to the clipboard.
  copy_ = button(_("&Copy"), "DataCopyButton");
  exportAll_ = button(_("E&xport all..."), "DataExportAllButton");
  exportSelected_ = button(_("Export &selected..."), "DataExportSelectedButton");
  auto* importing = button(_("&Import to phone..."), "DataImportButton");
  // TRANSLATORS: a button: deletes the selected messages from the phone.
  delete_ = button(_("&Delete"), "DataDeleteButton");
  // TRANSLATORS: a button: answers the selected message on the SMS page.
  reply_ = button(_("Re&ply"), "DataReplyButton");
  // TRANSLATORS: a button: adds a contact, calendar entry or to-do to the phone.
  add_ = button(_("Add entr&y..."), "DataAddButton");
  // TRANSLATORS: a button: changes the selected contact on the phone.
  edit_ = button(_("Chan&ge contact..."), "DataEditButton");
  auto* backup = button(_("&Back up everything..."), "DataBackupButton");
  auto* restore = button(_("Res&tore..."), "DataRestoreButton");
  auto* close = new wxButton(panel, wxID_CLOSE, _("Close"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "DataCloseButton");

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(searchLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  top->Add(search_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  top->Add(conversationLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  top->Add(conversation_, 1, wxALIGN_CENTER_VERTICAL);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(top, 0, wxEXPAND | wxBOTTOM, 4);
  right->Add(list_, 3, wxEXPAND | wxBOTTOM, 4);
  right->Add(detailsLabel, 0, wxBOTTOM, 2);
  right->Add(details_, 1, wxEXPAND | wxBOTTOM, 4);
  right->Add(info_, 0, wxEXPAND);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(kindsLabel, 0, wxBOTTOM, 2);
  left->Add(kinds_, 1, wxEXPAND);

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(left, 0, wxEXPAND | wxRIGHT, 8);
  body->Add(right, 1, wxEXPAND);

  auto* buttons = new wxWrapSizer(wxHORIZONTAL);
  for (wxButton* b :
       {read, copy_, exportAll_, exportSelected_, importing, add_, edit_, delete_, reply_, backup, restore, close})
    buttons->Add(b, 0, wxRIGHT | wxTOP, 4);

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(body, 1, wxEXPAND | wxALL, 8);
  all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  panel->SetSizer(all);
  SetMinSize(wxSize(600, 420));

  kinds_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { ShowKind(static_cast<Kind>(e.GetSelection())); });
  search_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowRows(); });
  // Enter goes from the search to what it found.
  search_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { list_->SetFocus(); });
  conversation_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowRows(); });
  list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
    ShowDetails();
    UpdateButtons();
  });
  list_->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, [this](wxDataViewEvent& e) {
    if (e.GetColumn() >= 0) SortBy(static_cast<std::size_t>(e.GetColumn()));
  });
  // The headings take no keys: the table's menu sorts too, as Ctrl+1 to
  // Ctrl+9 do.
  list_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) { ShowSortMenu(); });
  read->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadPhone(); });
  copy_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Copy(); });
  exportAll_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Export(false); });
  exportSelected_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Export(true); });
  importing->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Import(); });
  delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
  reply_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reply(); });
  add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddEntry(); });
  edit_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditContact(); });
  backup->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BackUpEverything(); });
  restore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreBackup(); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
  Bind(wxEVT_CHAR_HOOK, &DataWindow::OnKey, this);
}

void DataWindow::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE) {
    // Escape empties a search first, then closes the window.
    if (FindFocus() == search_ && !search_->IsEmpty())
      search_->Clear();
    else
      Close();
    return;
  }
  if (event.GetModifiers() == wxMOD_CONTROL && key == 'F') {
    search_->SetFocus();
    search_->SelectAll();
    return;
  }
  if (event.GetModifiers() == wxMOD_CONTROL && key == 'C' && FindFocus() != search_ && FindFocus() != details_) {
    Copy();
    return;
  }
  if (event.GetModifiers() == wxMOD_CONTROL && key >= '1' && key <= '9') {
    const std::size_t column = static_cast<std::size_t>(key - '1');
    if (column < tables_[kind_]->Columns().size()) SortBy(column);
    return;
  }
  const bool menuKey =
      key == WXK_MENU || key == WXK_WINDOWS_MENU || (key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT);
  const wxWindow* focus = FindFocus();
  if (menuKey && focus && (focus == list_ || focus->GetParent() == list_)) {
    ShowSortMenu();
    return;
  }
  event.Skip();
}

void DataWindow::ShowSortMenu() {
  const Table& table = *tables_[kind_];
  wxMenu menu;
  for (std::size_t i = 0; i < table.Columns().size(); ++i) {
    // TRANSLATORS: an item of the table's menu: sorts by a column, e.g. "Sort by Date"; Ctrl+1 to Ctrl+9 do it too.
    wxString label = wxString::Format(_("Sort by %s"), U(table.Columns()[i].title));
    if (i < 9) label += wxString::Format("\tCtrl+%zu", i + 1);
    wxMenuItem* item = menu.AppendRadioItem(wxID_HIGHEST + 1 + static_cast<int>(i), label);
    if (sortColumn_[kind_] == static_cast<int>(i)) item->Check();
  }
  menu.AppendSeparator();
  // TRANSLATORS: an item of the table's menu: sorts the other way round by the same column.
  wxMenuItem* reverse = menu.Append(wxID_HIGHEST + 100, _("Reverse order"));
  reverse->Enable(sortColumn_[kind_] >= 0);
  const int chosen = list_->GetPopupMenuSelectionFromUser(menu);
  if (chosen == wxID_HIGHEST + 100 && sortColumn_[kind_] >= 0)
    SortBy(static_cast<std::size_t>(sortColumn_[kind_]));
  else if (chosen > wxID_HIGHEST && chosen <= wxID_HIGHEST + static_cast<int>(table.Columns().size()))
    SortBy(static_cast<std::size_t>(chosen - wxID_HIGHEST - 1), true);
}

void DataWindow::ShowKind(Kind kind) {
  kind_ = kind;
  if (kind == kCalls && !haveCalls_) ReadCalls();
  if (kinds_->GetSelection() != kind) kinds_->SetSelection(kind);
  GtkTreeView* tree = GTK_TREE_VIEW(list_->GtkGetTreeView());
  gtk_tree_view_set_fixed_height_mode(tree, FALSE);
  list_->ClearColumns();
  model_->Show(nullptr, {});
  const Table& table = *tables_[kind];
  for (std::size_t i = 0; i < table.Columns().size(); ++i) {
    const int width = table.Columns()[i].wide ? 300 : 130;
    auto* column = list_->AppendTextColumn(U(table.Columns()[i].title), static_cast<unsigned>(i), wxDATAVIEW_CELL_INERT,
                                           width, wxALIGN_NOT, wxDATAVIEW_COL_RESIZABLE);
    if (sortColumn_[kind] == static_cast<int>(i)) column->SetSortOrder(ascending_[kind]);
  }
  // Every row is one line of text in columns of set widths: GTK need not
  // measure each of tens of thousands of rows to place them.
  bool fixed = true;
  for (unsigned i = 0; i < list_->GetColumnCount(); ++i)
    fixed = fixed && gtk_tree_view_column_get_sizing(GTK_TREE_VIEW_COLUMN(list_->GetColumn(i)->GetGtkHandle())) ==
                         GTK_TREE_VIEW_COLUMN_FIXED;
  gtk_tree_view_set_fixed_height_mode(tree, fixed);
  const bool messages = kind == kMessages;
  conversationLabel_->Show(messages);
  conversation_->Show(messages);
  Layout();
  ShowRows();
}

void DataWindow::SortBy(std::size_t column, bool fromStart) {
  if (sortColumn_[kind_] == static_cast<int>(column) && !fromStart)
    ascending_[kind_] = !ascending_[kind_];
  else
    sortColumn_[kind_] = static_cast<int>(column), ascending_[kind_] = true;
  for (unsigned i = 0; i < list_->GetColumnCount(); ++i) {
    wxDataViewColumn* shown = list_->GetColumn(i);
    if (shown->GetModelColumn() == column)
      shown->SetSortOrder(ascending_[kind_]);
    else if (shown->IsSortKey())
      shown->UnsetAsSortKey();
  }
  ShowRows();
}

void DataWindow::ShowRows() {
  const std::vector<std::size_t> before = SelectedItems();
  const Table& table = *tables_[kind_];
  std::vector<std::size_t> rows = table.Filter(Bytes(search_->GetValue()));
  const int chosen = conversation_->GetSelection();
  if (kind_ == kMessages && chosen > 0 && static_cast<std::size_t>(chosen) <= conversations_.size()) {
    // One conversation, oldest first: its own order, the filter applied.
    std::vector<bool> found(table.RowCount(), false);
    for (std::size_t row : rows) found[row] = true;
    rows.clear();
    for (std::size_t item : conversations_[chosen - 1].messages)
      if (found[item]) rows.push_back(item);
  }
  if (sortColumn_[kind_] >= 0) rows = table.Sorted(std::move(rows), sortColumn_[kind_], ascending_[kind_]);
  model_->Show(&table, std::move(rows));
  SelectItems(before);
  ShowDetails();
  UpdateButtons();
}

std::vector<std::size_t> DataWindow::ShownItems() const { return model_->Rows(); }

std::vector<std::size_t> DataWindow::SelectedItems() const {
  wxDataViewItemArray items;
  list_->GetSelections(items);
  std::vector<unsigned> places;
  for (const wxDataViewItem& item : items) places.push_back(model_->GetRow(item));
  std::sort(places.begin(), places.end());
  std::vector<std::size_t> selected;
  for (unsigned place : places)
    if (place < model_->Rows().size()) selected.push_back(model_->TableRow(place));
  return selected;
}

void DataWindow::SelectItems(const std::vector<std::size_t>& items) {
  wxDataViewItemArray select;
  if (!items.empty()) {
    std::vector<bool> wanted(tables_[kind_]->RowCount(), false);
    for (std::size_t item : items)
      if (item < wanted.size()) wanted[item] = true;
    const auto& rows = model_->Rows();
    for (std::size_t place = 0; place < rows.size(); ++place)
      if (wanted[rows[place]]) select.push_back(model_->GetItem(static_cast<unsigned>(place)));
  }
  list_->SetSelections(select);
  if (!select.empty()) list_->EnsureVisible(select.front());
  ShowDetails();
  UpdateButtons();
}

std::string DataWindow::ItemsText(const std::vector<std::size_t>& items) const {
  // A NUL byte from a file would cut the details, the clipboard and a text
  // export short: control characters show as their pictures.
  if (kind_ == kCalls) {
    std::string out;
    for (std::size_t i : items) {
      if (!out.empty()) out += '\n';
      out += phone::CallText(calls_[i]);
    }
    return VisibleControls(out);
  }
  return services::ItemsText(static_cast<services::DataKind>(kind_), items, messages_, data_);
}

void DataWindow::ShowDetails() {
  const std::vector<std::size_t> selected = SelectedItems();
  // The whole of one entry; of many, the first and how many there are.
  wxString text;
  if (!selected.empty()) {
    text = U(ItemsText({selected.front()}));
    if (selected.size() > 1) {
      // TRANSLATORS: above the first of several selected entries in the details area; %zu is how many are selected.
      const wxString format = TranslatedPlural("%zu selected; the first:", "%zu selected; the first:", selected.size());
      text = wxString::Format(format, selected.size()) + "\n\n" + text;
    }
  }
  details_->ChangeValue(text);
}

void DataWindow::UpdateButtons() {
  const bool any = !SelectedItems().empty();
  copy_->Enable(any);
  exportSelected_->Enable(any);
  delete_->Enable(any && kind_ != kCalls);
  reply_->Enable(any && (kind_ == kMessages || kind_ == kCalls));
  add_->Enable(kind_ == kContacts || kind_ == kCalendar || kind_ == kTodo);
  edit_->Enable(SelectedItems().size() == 1 && kind_ == kContacts);
  exportAll_->Enable(tables_[kind_]->RowCount() > 0);
}

namespace {

// The menu GTK pops up for a combo box, when it is one that takes a model.
GtkWidget* ComboMenu(GtkComboBox* combo) {
  AtkObject* accessible = gtk_combo_box_get_popup_accessible(combo);
  GtkWidget* menu = GTK_IS_ACCESSIBLE(accessible) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) : nullptr;
  if (!GTK_IS_MENU(menu) || !g_object_class_find_property(G_OBJECT_GET_CLASS(menu), "model")) return nullptr;
  return menu;
}

// Runs before the combo box pops its menu up (in every way it can be
// opened): the menu takes the rows then, as many as there are.
void PopUpWithRows(GtkComboBox* combo, gpointer) {
  GtkWidget* menu = ComboMenu(combo);
  if (!menu) return;
  GtkTreeModel* has = nullptr;
  g_object_get(menu, "model", &has, nullptr);
  if (has)
    g_object_unref(has);
  else
    g_object_set(menu, "model", gtk_combo_box_get_model(combo), nullptr);
}

}  // namespace

void DataWindow::ShowConversations() {
  const int chosen = conversation_->GetSelection();
  const wxString before = chosen > 0 ? conversation_->GetString(chosen) : wxString();
  wxArrayString choices;
  choices.reserve(conversations_.size() + 1);
  // TRANSLATORS: the first choice of the View list: every message, in the order of the phone's folders.
  choices.push_back(_("All messages, by folder"));
  for (const Conversation& c : conversations_)
    choices.push_back(U(c.number) + " (" + MessagesCount(c.messages.size()) + ")");
  // GTK's combo box makes a menu item for each row and, fitting itself to
  // its widest row, measures every one: for hundreds of numbers that is
  // most of what a read costs the window. The choice keeps its size, its
  // menu gets the rows when it is opened (PopUpWithRows), and the rows go
  // into wx's list (of one text column) with nothing of GTK's watching.
  GtkComboBox* combo = GTK_COMBO_BOX(conversation_->GetHandle());
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  GtkWidget* menu = ComboMenu(combo);
  GtkWidget* shown = gtk_bin_get_child(GTK_BIN(combo));
  if (!GTK_IS_LIST_STORE(model) || gtk_tree_model_get_n_columns(model) < 1 ||
      gtk_tree_model_get_column_type(model, 0) != G_TYPE_STRING || !menu || !GTK_IS_CELL_VIEW(shown)) {
    conversation_->Set(choices);
  } else {
    if (!g_signal_handler_find(combo, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, reinterpret_cast<gpointer>(PopUpWithRows),
                               nullptr))
      g_signal_connect(combo, "popup", G_CALLBACK(PopUpWithRows), nullptr);
    g_object_set(menu, "model", nullptr, nullptr);
    gtk_cell_view_set_fit_model(GTK_CELL_VIEW(shown), FALSE);
    gtk_list_store_clear(GTK_LIST_STORE(model));
    for (const wxString& choice : choices)
      gtk_list_store_insert_with_values(GTK_LIST_STORE(model), nullptr, -1, 0, choice.utf8_str().data(), -1);
  }
  const int again = before.empty() ? wxNOT_FOUND : conversation_->FindString(before);
  conversation_->SetSelection(again == wxNOT_FOUND ? 0 : again);
}

void DataWindow::Inform(const wxString& text) {
  info_->SetLabel(text);
  info_->SetToolTip(text);
  // A screen reader says the line under the table with the table.
  DescribeFurther(list_, text);
}

void DataWindow::Fail(const wxString& what, const wxString& why) {
  // TRANSLATORS: what failed, then why, e.g. "Nothing was imported: cannot read /home/jan/cards.vcf".
  Inform(wxString::Format(_("%s: %s"), what, why));
  // TRANSLATORS: what failed, then on the next line why, in a message box.
  wxMessageBox(wxString::Format(_("%s:\n%s"), what, why), Translated(kTitle), wxOK | wxICON_ERROR, this);
}

bool DataWindow::HavePrivateFolder() {
  const Problem none = service_.HaveFolder();
  if (!none) return true;
  // TRANSLATORS: what failed in the Phone data window; why follows after a colon.
  Fail(_("Nothing was done"), Why(none));
  return false;
}

wxString DataWindow::ReadMessages(Read& read, const std::string& name) {
  const Problem why = service_.ReadMessages(read, service_.Temp(name));
  return why ? Why(why) : wxString();
}

wxString DataWindow::ReadData(Read& read, const std::string& name) {
  const Problem why = service_.ReadData(read, service_.Temp(name));
  return why ? Why(why) : wxString();
}

void DataWindow::Apply(Read& read, bool messages, bool data) {
  // The tables were made with the read, off the window's thread: taking
  // them over costs the window nothing however many entries there are.
  // What they replace is swapped into `read` and freed on a thread of its
  // own (tens of thousands of strings).
  if (messages) {
    std::swap(messages_, read.messages);
    std::swap(folderNames_, read.folders);
    std::swap(tables_[kMessages], read.messagesTable);
    std::swap(conversations_, read.conversations);
    haveMessages_ = true;
    ShowConversations();
  }
  if (data) {
    std::swap(data_, read.data);
    std::swap(tables_[kContacts], read.contactsTable);
    std::swap(tables_[kCalendar], read.calendarTable);
    std::swap(tables_[kTodo], read.todoTable);
    haveData_ = true;
  }
  std::thread([gone = std::move(read)] {}).detach();
  list_->UnselectAll();
  // The kind on view keeps its columns: the list is filled once.
  ShowRows();
  // TRANSLATORS: a time of day, then what the tables hold, e.g. "35 messages, 23 contacts, 7 calendar entries, 6 to-do
  // entries".
  const wxString format = _("Read from the phone at %s: %s.");
  Inform(wxString::Format(format, wxDateTime::Now().FormatISOTime(),
                          MessagesCount(messages_.size()) + ", " + DataCounts(data_)));
}

bool DataWindow::ReadPhone() {
  if (!HavePrivateFolder()) return false;
  Read read;
  const Problem why = service_.ReadPhone(read);
  if (why) {
    Fail(why.kind != Problem::Kind::kNoConfiguration && (haveMessages_ || haveData_)
             ? _("Nothing was read from the phone; the tables show the last read")
             : _("Nothing was read from the phone"),
         Why(why));
    return false;
  }
  // The call log is read again when its kind shows next (now, if it does).
  haveCalls_ = false;
  Apply(read, true, true);
  return true;
}

bool DataWindow::ReadDataAgain() {
  Read read;
  const wxString why = ReadData(read, "reading.backup");
  if (!why.empty()) {
    // TRANSLATORS: what failed after a contact, calendar entry or to-do was changed on the phone.
    Fail(_("The phone's data could not be read again after the change"), why);
    return false;
  }
  service_.Keep("reading.backup", "phone.backup");
  Apply(read, false, true);
  return true;
}

bool DataWindow::Copy() {
  const std::vector<std::size_t> selected = SelectedItems();
  if (selected.empty()) return false;
  wxClipboardLocker locker;
  if (!locker) return false;
  wxTheClipboard->SetData(new wxTextDataObject(U(ItemsText(selected))));
  wxTheClipboard->Flush();
  const std::size_t n = selected.size();
  // TRANSLATORS: %zu is how many entries (messages, contacts, ...) were copied.
  Inform(wxString::Format(TranslatedPlural("%zu copied to the clipboard.", "%zu copied to the clipboard.", n), n));
  return true;
}

wxString DataWindow::ChooseSave(const wxString& message, const std::vector<std::pair<wxString, wxString>>& formats,
                                const wxString& name, wxString& extension) {
  wxString wildcard;
  for (const auto& [label, ext] : formats)
    wildcard += (wildcard.empty() ? "" : "|") + label + " (*." + ext + ")|*." + ext;
  int filter = 0;
  wxString path = main_.Files().Choose(message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, {}, name, &filter, this);
  if (path.empty()) return {};
  const wxString given = wxFileName(path).GetExt().Lower();
  const auto known = std::find_if(formats.begin(), formats.end(), [&](const auto& f) { return f.second == given; });
  if (known != formats.end()) {
    extension = known->second;
    return path;
  }
  // A name without one of the formats' extensions gets the chosen filter's;
  // the dialog asked about the name as typed, so this one is asked about here.
  const int index = std::clamp(filter, 0, static_cast<int>(formats.size()) - 1);
  extension = formats[index].second;
  path += "." + extension;
  if (wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) &&
      !AskReplace(this, wxFileName(path).GetFullName()))
    return {};
  return path;
}

bool DataWindow::Export(bool selectedOnly) {
  const Table& table = *tables_[kind_];
  std::vector<std::size_t> items;
  if (selectedOnly) {
    items = SelectedItems();
    if (items.empty()) return false;
  } else {
    items = table.AllRows();
    if (sortColumn_[kind_] >= 0) items = table.Sorted(std::move(items), sortColumn_[kind_], ascending_[kind_]);
  }
  // "Export all" means every entry of the kind: when the search or one
  // conversation hides some of them, the dialog and the line afterwards
  // say that all go, not only those on view.
  const std::size_t shown = ShownItems().size();
  const bool hidden = !selectedOnly && shown < items.size();
  std::vector<std::pair<wxString, wxString>> formats;
  // TRANSLATORS: a kind of file in the file dialog: text without any layout.
  if (kind_ == kMessages) formats = {{"CSV", "csv"}, {_("Plain text"), "txt"}};
  if (kind_ == kContacts) formats = {{"vCard", "vcf"}, {"CSV", "csv"}};
  if (kind_ == kCalendar || kind_ == kTodo) formats = {{"iCalendar", "ics"}, {"CSV", "csv"}};
  if (kind_ == kCalls) formats = {{"CSV", "csv"}};
  const ExportTexts& texts = kExportTexts[kind_];
  const wxString failed = Translated(texts.failed);
  wxString title = Translated(selectedOnly ? texts.selected : texts.all);
  if (hidden) {
    const wxString format =
        // TRANSLATORS: after the title of the dialog that exports every entry, when a search or one conversation
        // hides some: how many entries go, then how many are on view.
        TranslatedPlural("(all %zu, not only the %zu shown)", "(all %zu, not only the %zu shown)", items.size());
    title += " " + wxString::Format(format, items.size(), shown);
  }
  wxString extension;
  const wxString target = ChooseSave(title, formats, kFileNames[kind_], extension);
  if (target.empty()) return false;

  // The call log goes as the table shows it; the rest as their own kinds.
  const std::string bytes =
      kind_ == kCalls
          ? phonedata::TableAsCsv(table, items)
          : services::ExportBytes(static_cast<services::DataKind>(kind_), Bytes(extension), items, table, messages_,
                                  data_, static_cast<std::int64_t>(wxDateTime::Now().GetTicks()));
  const Problem why = services::PhoneDataService::Export(Bytes(target), bytes);
  if (why) {
    Fail(failed, U(why.detail));
    return false;
  }
  if (hidden) {
    const wxString format =
        // TRANSLATORS: how many entries were exported, the file they went to, then how many were on view (a search
        // or one conversation hid the others).
        TranslatedPlural("Exported %zu to %s (all of them, not only the %zu shown).",
                         "Exported %zu to %s (all of them, not only the %zu shown).", items.size());
    Inform(wxString::Format(format, items.size(), target, shown));
  } else {
    // TRANSLATORS: %zu is how many entries (messages, contacts, ...) were exported, %s the file they went to.
    const wxString format = TranslatedPlural("Exported %zu to %s.", "Exported %zu to %s.", items.size());
    Inform(wxString::Format(format, items.size(), target));
  }
  return true;
}

bool DataWindow::Import() {
  // TRANSLATORS: the kinds of file that can be imported, in the file dialog.
  const wxString wildcard = _("vCard and iCalendar") + " (*.vcf;*.ics)|*.vcf;*.ics";
  const wxString path =
      main_.Files().Choose(_("Import to phone"), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, {}, {}, nullptr, this);
  if (path.empty()) return false;
  const wxString name = wxFileName(path).GetFullName();
  const wxString nothing = _("Nothing was imported");
  if (!HavePrivateFolder()) return false;
  std::string bytes;
  // TRANSLATORS: in the running window while a file the user chose is read; %s is its name.
  const Problem refused = service_.ReadPicked(Bytes(path), wxString::Format(_("Reading %s"), name), bytes);
  if (refused.kind == Problem::Kind::kStopped) return false;
  if (refused) {
    Fail(nothing, Why(refused));
    return false;
  }
  const services::ImportFile file = services::PhoneDataService::AboutImport(std::move(bytes));
  const std::size_t cards = file.cards, events = file.events, todos = file.todos;
  const bool vcard = file.vcard;
  wxString where;
  if (vcard) {
    // TRANSLATORS: %zu is how many contacts a file holds; they are stored in the phone, not on the SIM card.
    const wxString format = TranslatedPlural("%zu contact goes to the phone's memory (not the SIM)",
                                             "%zu contacts go to the phone's memory (not the SIM)", cards);
    where = wxString::Format(format, cards);
  } else if (events + todos > 0) {
    // TRANSLATORS: how many calendar entries, then how many to-do entries a file holds, e.g. "3 calendar entries"
    // and "1 to-do entry"; the forms go by the calendar entries.
    const wxString format = TranslatedPlural("%s goes to the phone's calendar and %s to its to-do list",
                                             "%s go to the phone's calendar and %s to its to-do list", events);
    where = wxString::Format(format, CalendarCount(events), TodoCount(todos));
  } else {
    // TRANSLATORS: %s is a file's name.
    Fail(nothing, wxString::Format(_("%s holds no contacts, calendar or to-do entries"), name));
    return false;
  }
  // TRANSLATORS: a file's name, then what of it goes where, e.g. "2 contacts go to the phone's memory (not the SIM)".
  const wxString question = _("From %s, %s.\nThey are added: nothing on the phone is deleted or replaced.");
  wxString text = wxString::Format(question, name, where);
  // What the phone cannot take, said before anything goes.
  const std::vector<std::string>& losses = file.losses;
  if (!losses.empty()) {
    // TRANSLATORS: before a list of entries, one a line, each with what of it the phone will not get.
    text += "\n\n" + _("The phone does not take everything; this stays behind:");
    constexpr std::size_t kShown = 12;
    for (std::size_t i = 0; i < losses.size() && i < kShown; ++i) text += "\n- " + U(losses[i]);
    if (losses.size() > kShown) {
      const std::size_t more = losses.size() - kShown;
      // TRANSLATORS: after a list cut short: how many more entries lose something.
      text += "\n" + wxString::Format(TranslatedPlural("and %zu entry more", "and %zu entries more", more), more);
    }
  }
  if (!Ask(this, text, _("Import to phone"))) return false;
  RunOutcome outcome;
  std::string said;
  if (service_.Import(file, outcome, said)) return false;
  if (outcome.exitStatus != 0) {
    // TRANSLATORS: why an import failed when the tool said nothing; %d is its exit status.
    Fail(_("The import did not finish"),
         said.empty() ? wxString::Format(_("the tool ended with status %d"), outcome.exitStatus) : U(said));
  }
  Read read;
  const wxString why = ReadData(read, "reading.backup");
  if (!why.empty()) {
    Fail(_("The phone's data could not be read again after the import"), why);
    return false;
  }
  service_.Keep("reading.backup", "phone.backup");
  Apply(read, false, true);
  ShowKind(vcard ? kContacts : events > 0 ? kCalendar : kTodo);
  if (outcome.exitStatus != 0) return false;  // said above; the tables show what the phone holds now
  // TRANSLATORS: a file's name, then what of it went where, e.g. "2 contacts go to the phone's memory (not the SIM)".
  const wxString imported = _("Imported from %s: %s.");
  Inform(wxString::Format(imported, name, where) + " " + info_->GetLabel());
  return true;
}

bool DataWindow::DeleteSelected() {
  if (kind_ != kMessages) return DeleteEntries();
  const std::vector<std::size_t> selected = SelectedItems();
  if (selected.empty()) return false;
  const std::size_t n = selected.size();
  const wxString question =
      // TRANSLATORS: %zu is how many messages are selected.
      TranslatedPlural("Delete %zu message from the phone?\nIt cannot be brought back.",
                       "Delete %zu messages from the phone?\nThey cannot be brought back.", n);
  if (wxMessageBox(wxString::Format(question, n), _("Delete messages"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING,
                   this) != wxYES)
    return false;
  if (!HavePrivateFolder()) return false;
  Placement placement;
  if (service_.Place(messages_, selected, folderNames_, placement)) return false;
  if (!placement.unplaced.empty()) {
    wxString which;
    for (std::size_t i : placement.unplaced) {
      const Message& m = messages_[i];
      wxString start = U(m.text).BeforeFirst('\n');
      if (start.length() > 40) start = start.Left(39) + wxString::FromUTF8("…");
      // TRANSLATORS: one message in a list of messages that were not found on the phone: its number, its date and
      // the start of its text.
      which += "\n" + wxString::Format(_("%s, %s: \"%s\""), U(m.number), U(m.date.Display()), start);
    }
    const wxString why =
        // TRANSLATORS: why nothing was deleted; a list of messages follows, one a line.
        TranslatedPlural("the phone no longer holds this message as it was read (read the phone again):",
                         "the phone no longer holds these messages as they were read (read the phone again):",
                         placement.unplaced.size());
    Fail(_("Nothing was deleted"), why + which);
    return false;
  }
  const std::vector<SmsPlace>& places = placement.places;
  std::string refusedWords;  // the tool's words when it would not delete a place
  const std::size_t done = service_.Delete(places, refusedWords);
  const wxString refused = U(refusedWords);
  Read read;
  const wxString why = ReadMessages(read, "reading-messages");
  if (why.empty()) {
    service_.Keep("reading-messages", "messages");
    Apply(read, true, false);
  }
  // TRANSLATORS: %zu is how many messages were deleted from the phone.
  const wxString deleted = wxString::Format(TranslatedPlural("Deleted %zu message.", "Deleted %zu messages.", n), n);
  if (done == places.size()) {
    Inform(deleted + " " + info_->GetLabel());
    return true;
  }
  if (refused.empty()) {
    Inform(_("Deleting was stopped.") + " " + info_->GetLabel());
    return false;
  }
  // TRANSLATORS: %zu is how many of the chosen messages' parts were deleted before the tool refused one.
  const wxString format = TranslatedPlural("Deleting stopped after %zu part", "Deleting stopped after %zu parts", done);
  Fail(wxString::Format(format, done), refused);
  return false;
}

bool DataWindow::Reply() {
  const std::vector<std::size_t> selected = SelectedItems();
  if ((kind_ != kMessages && kind_ != kCalls) || selected.empty()) return false;
  main_.ReplyTo(U(kind_ == kCalls ? calls_[selected.front()].number : messages_[selected.front()].number));
  return true;
}

bool DataWindow::BackUpEverything() {
  wxString extension;
  const wxString name = "phone-" + wxDateTime::Now().FormatISODate();
  const wxString title = _("Back up everything");
  // TRANSLATORS: a kind of file in the file dialog: the tool's own backup of the phone's data.
  const wxString path = ChooseSave(title, {{_("Backup of gammu"), "backup"}}, name, extension);
  if (path.empty()) return false;
  const wxFileName dataFile(path);
  wxFileName smsFile(dataFile);
  smsFile.SetExt("smsbackup");
  if (smsFile.FileExists() && !AskReplace(this, smsFile.GetFullName())) return false;
  if (!HavePrivateFolder()) return false;
  Read read;
  const Problem why = service_.BackUpEverything(read, Bytes(smsFile.GetFullPath()), Bytes(dataFile.GetFullPath()));
  if (why.kind == Problem::Kind::kCannotWrite) {
    Fail(_("The backup was not written"), Why(why));
    return false;
  }
  if (why) {
    Fail(_("Nothing was backed up"), Why(why));
    return false;
  }
  // TRANSLATORS: what a backup holds, in place of a count of messages.
  const wxString none = _("the phone gave no messages");
  const wxString held =
      (read.messages.empty() ? none : MessagesCount(read.messages.size())) + ", " + DataCounts(read.data);
  // TRANSLATORS: the two files written, then what they hold, e.g. "35 messages, 23 contacts, 7 calendar entries, 6
  // to-do entries".
  const wxString format = _("Backed up into %s and %s: %s.");
  const wxString report = wxString::Format(format, smsFile.GetFullName(), dataFile.GetFullName(), held);
  Inform(report);
  wxMessageBox(report, title, wxOK | wxICON_INFORMATION, this);
  return true;
}

bool DataWindow::RestoreBackup() {
  // TRANSLATORS: a kind of file in the file dialog: the tool's own backups of the phone's data and messages.
  const wxString wildcard = _("Backups of gammu") + " (*.backup;*.smsbackup)|*.backup;*.smsbackup|" +
                            // TRANSLATORS: a kind of file in the file dialog: any file.
                            _("All files") + "|*";
  const wxString title = _("Restore");
  const wxString path = main_.Files().Choose(title, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, {}, {}, nullptr, this);
  if (path.empty()) return false;
  const wxString name = wxFileName(path).GetFullName();
  if (!HavePrivateFolder()) return false;
  services::RestoreFile file;
  // TRANSLATORS: in the running window while a file the user chose is read; %s is its name.
  const Problem refused = service_.ReadRestoreFile(Bytes(path), wxString::Format(_("Reading %s"), name), file);
  if (refused.kind == Problem::Kind::kStopped) return false;
  if (refused) {
    Fail(_("Nothing was restored"), Why(refused));
    return false;
  }
  const std::optional<PhoneBackup>& data = file.data;
  const std::vector<Message>& messages = file.messages;
  // What the phone holds now, read afresh: that is what a restore replaces.
  Read now;
  const wxString why = data ? ReadData(now, "reading.backup") : ReadMessages(now, "reading-messages");
  if (!why.empty()) {
    Fail(_("Nothing was restored: the phone could not be read first"), why);
    return false;
  }
  // Messages the phone holds already would be doubled: they may stay out.
  std::vector<bool> keep(messages.size(), true);
  std::size_t held = 0;
  if (!data) {
    const std::vector<bool> there = HeldAlready(messages, now.messages);
    for (std::size_t i = 0; i < there.size(); ++i)
      if (there[i]) keep[i] = false, ++held;
  }
  wxString question;
  if (data) {
    const wxString format =
        // TRANSLATORS: a file's name, what it holds, then what the phone holds now, e.g. "23 contacts, 7 calendar
        // entries, 6 to-do entries".
        _("%s holds %s.\nRestoring replaces what the phone holds now: %s.\nThe tool asks kind by kind (contacts, "
          "calendar, to-do, ...) before it replaces each.");
    question = wxString::Format(format, name, DataCounts(*data), DataCounts(now.data));
  } else {
    const wxString format =
        // TRANSLATORS: a file's name, how many messages it holds, then how many the phone holds now. "All" is the
        // answer to the tool's question that takes every message.
        _("%s holds %s.\nThey are added to the phone's folders, which hold %s now; the tool asks message by message "
          "(All answers every one).");
    question = wxString::Format(format, name, MessagesCount(messages.size()), MessagesCount(now.messages.size()));
  }
  bool skip = false;
  if (held > 0) {
    const wxString format =
        // TRANSLATORS: %zu is how many messages of the backup are on the phone already, the same text, number, date
        // and folder.
        TranslatedPlural("%zu of them is on the phone already: restoring it again would put it there twice.",
                         "%zu of them are on the phone already: restoring them again would put them there twice.",
                         held);
    const HeldChoice chosen = AskAboutHeld(this, question + "\n\n" + wxString::Format(format, held), title);
    if (chosen == HeldChoice::kCancel) return false;
    skip = chosen == HeldChoice::kSkip;
    if (skip && held == messages.size()) {
      // TRANSLATORS: %s is a file's name.
      Inform(wxString::Format(_("Nothing to restore: the phone holds every message of %s already."), name));
      return true;
    }
  } else if (!AskRestore(this, question + "\n\n" + _("Restore?"), title)) {
    return false;
  }
  // The bytes that were read and counted go to the tool, not the file again:
  // it may have been replaced meanwhile.
  std::string copy;
  if (const Problem unwritten = service_.WriteRestoreCopy(file, skip ? &keep : nullptr, copy)) {
    Fail(_("Nothing was restored"), Why(unwritten));
    return false;
  }
  const services::RestoreRun run =
      services::RunRestore(runner_, data ? " --restore " : " --restoresms ", QuotePath(U(copy)));
  const RunOutcome& outcome = run.outcome;
  if (!outcome) return false;
  const bool read = ReadPhone();
  if (run.failed) {
    wxString why = U(run.lastWords);
    // TRANSLATORS: what the tool said when it stopped is not known; %d is its exit status.
    if (why.empty()) why = wxString::Format(_("the tool ended with status %d"), outcome.exitStatus);
    wxString missed;
    if (data) {
      for (const std::string& kind : KindsNotReached(*data, run.asked))
        missed += (missed.empty() ? "" : ", ") + U(kind);
    } else {
      const std::size_t reached = MessagesAsked(run.asked);
      // TRANSLATORS: which messages a restore did not come to: the first one's number, then how many the file holds.
      if (reached < messages.size()) missed = wxString::Format(_("messages %zu to %zu"), reached + 1, messages.size());
    }
    // TRANSLATORS: a restore that the tool ended early; what it said follows after a colon.
    wxString text = wxString::Format(_("The tool stopped restoring %s"), name);
    // TRANSLATORS: after what the tool said when it stopped a restore: what it never came to.
    Fail(text, why + (missed.empty() ? wxString() : "\n" + wxString::Format(_("Not restored: %s."), missed)));
    return false;
  }
  if (skip) {
    // TRANSLATORS: %zu is how many messages were left out of a restore because the phone held them already.
    const wxString format = TranslatedPlural("%zu message the phone held already was left out.",
                                             "%zu messages the phone held already were left out.", held);
    Inform(wxString::Format(format, held) + " " + info_->GetLabel());
  }
  return read && !outcome.stopped;
}

}  // namespace quorvel
