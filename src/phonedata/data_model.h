#pragma once
// The list a phone-data table shows: a virtual model over one Table and the
// rows of it on view (filtered and sorted), so GTK's tree view asks for the
// cells of the rows it draws and nothing else.
#include <cstddef>
#include <vector>

#include <wx/dataview.h>

#include "core/phonedata/table.h"

namespace quorvel {

class TableModel : public wxDataViewVirtualListModel {
 public:
  TableModel() : wxDataViewVirtualListModel(0) {}

  // Shows `rows` of `table` (which must live until the next Show).
  void Show(const phonedata::Table* table, std::vector<std::size_t> rows);

  // The table row shown at a place in the list.
  std::size_t TableRow(unsigned shown) const { return rows_[shown]; }
  const std::vector<std::size_t>& Rows() const { return rows_; }

  unsigned GetColumnCount() const override;
  wxString GetColumnType(unsigned) const override { return "string"; }
  void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override;
  bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

 private:
  const phonedata::Table* table_ = nullptr;
  std::vector<std::size_t> rows_;
};

}  // namespace quorvel
