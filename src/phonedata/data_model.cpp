#include "phonedata/data_model.h"

#include <string>

namespace quorvel {

void TableModel::Show(const phonedata::Table* table, std::vector<std::size_t> rows) {
  table_ = table;
  rows_ = std::move(rows);
  Reset(static_cast<unsigned>(rows_.size()));
}

unsigned TableModel::GetColumnCount() const { return table_ ? static_cast<unsigned>(table_->Columns().size()) : 0; }

void TableModel::GetValueByRow(wxVariant& value, unsigned row, unsigned column) const {
  if (!table_ || row >= rows_.size() || column >= table_->Columns().size()) {
    value = wxString();
    return;
  }
  const std::string_view text = table_->CellText(rows_[row], column);
  // A cell is one line: a message's line breaks show as blanks (the
  // details area shows them as they are).
  if (text.find_first_of("\r\n") == std::string_view::npos) {
    value = wxString::FromUTF8(text.data(), text.size());
    return;
  }
  std::string flat(text);
  for (char& c : flat)
    if (c == '\n' || c == '\r') c = ' ';
  value = wxString::FromUTF8(flat);
}

}  // namespace quorvel
