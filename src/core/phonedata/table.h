#pragma once
// The model a phone-data table sits on: rows of text cells under column
// titles, a filter that matches any column without regard to case or
// accents in any script (numbers also by their digits alone), and sorting
// by a column: texts in the order of the user's language, moments and
// numbers by their value.
// Cells live in one block of text per table, not one string each, so 20,000
// messages cost little more than their text and filter in a few
// milliseconds.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/phonedata/moment.h"
#include "core/phonedata/text.h"

namespace quorvel::phonedata {

// How a column sorts: its text (without regard to case), a number, or a
// moment (unknown moments first).
enum class ColumnKind { kText, kNumber, kMoment };

struct Column {
  std::string title;  // in the user's language
  ColumnKind kind = ColumnKind::kText;
  bool wide = false;  // a long text (a message, a list of numbers): it is given more room
};

// One cell as a row is added: its text and, in a number or moment column,
// the value it sorts by.
struct Cell {
  Cell(std::string_view text) : view(text) {}
  Cell(const std::string& text) : view(text) {}
  Cell(const char* text) : view(text) {}
  static Cell Number(std::int64_t n);
  // The moment's Display() form, sorting by the moment itself.
  static Cell At(const Moment& moment);

  std::string_view Text() const { return owned ? std::string_view(storage) : view; }

  std::string_view view;
  std::string storage;  // the text when the cell made it itself
  bool owned = false;
  std::int64_t key = 0;
};

class Table {
 public:
  // Texts sort in the order of `collation`'s language.
  explicit Table(std::vector<Column> columns, Collation collation = Collation());

  // Adds a row; missing cells are empty, extra cells are dropped.
  void AddRow(std::initializer_list<Cell> cells);
  void Reserve(std::size_t rows, std::size_t textBytes);

  const std::vector<Column>& Columns() const { return columns_; }
  std::size_t RowCount() const { return keys_.size() / columns_.size(); }
  std::string_view CellText(std::size_t row, std::size_t column) const;

  // The rows (indexes, in order) that hold every blank-separated word of
  // `query` somewhere among their cells, compared as FoldForSearch folds
  // them (so "иван" finds "Иванова", "zlutoucky" finds "Žluťoučký"); a
  // word that is a number matches by its digits ("420600" finds "+420 600
  // 123 000"). Every cell was folded when it was added, so a query costs
  // one pass over the folded text. An empty query gives every row.
  std::vector<std::size_t> Filter(std::string_view query) const;

  // `rows` sorted by `column`, ascending or descending; rows that compare
  // equal keep their order.
  std::vector<std::size_t> Sorted(std::vector<std::size_t> rows, std::size_t column, bool ascending = true) const;

  // Every row index, in the order they were added.
  std::vector<std::size_t> AllRows() const;

 private:
  const std::vector<std::string>& SortKeys(std::size_t column) const;

  std::vector<Column> columns_;
  std::string text_;                   // every cell's text, one after the other
  std::vector<std::uint32_t> starts_;  // where each cell starts in text_, and the end
  std::string folded_;                 // every cell's text folded for search, each followed by '\x1F'
  std::vector<std::uint32_t> foldedStarts_;
  std::vector<std::int64_t> keys_;  // each cell's sort value (numbers and moments)
  Collation collation_;
  mutable std::vector<std::vector<std::string>> sortKeys_;  // by column: each row's collation key, once sorted by
};

}  // namespace quorvel::phonedata
