/*
 * Stores a table as one text buffer and one case-folded buffer with offset arrays, plus an integer
 * sort key per cell. Rows are appended with AddRow. CellText and Folded slice the buffers by cell
 * index. Filter matches query words against each row's folded text, and Sorted orders row indexes
 * by key or folded text. Reserve may be called first to avoid regrowth.
 */
#include "phonedata/table.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "phonedata/text.h"

namespace quorvel::phonedata {

namespace {
// Ends each folded cell: no query word holds it, so no match spans two cells.
constexpr char kCellEnd = '\x1F';
}  // namespace

// The shown text is the decimal form and the key the number itself, so number columns sort
// numerically.
Cell Cell::Number(std::int64_t n) {
  Cell c("");
  c.storage = std::to_string(n);
  c.owned = true;
  c.key = n;
  return c;
}

Cell Cell::At(const Moment& moment) {
  Cell c("");
  c.storage = moment.Display();
  c.owned = true;
  // Unknown moments get the lowest key, so they sort before every known moment, as Moment's own
  // ordering does.
  c.key = moment.known ? moment.utcSeconds : std::numeric_limits<std::int64_t>::min();
  return c;
}

Table::Table(std::vector<Column> columns) : columns_(std::move(columns)) {
  // An empty column list becomes one default column, keeping the width nonzero for the
  // row-times-width index arithmetic.
  if (columns_.empty()) columns_.push_back({});
  // Each offset array starts with 0, so cell i spans from offset i to offset i+1.
  starts_.push_back(0);
  foldedStarts_.push_back(0);
}

void Table::Reserve(std::size_t rows, std::size_t textBytes) {
  const std::size_t cells = rows * columns_.size();
  starts_.reserve(cells + 1);
  foldedStarts_.reserve(cells + 1);
  keys_.reserve(cells);
  text_.reserve(textBytes);
  // The folded buffer needs one extra byte per cell for the end marker.
  folded_.reserve(textBytes + cells);
}

void Table::AddRow(std::initializer_list<Cell> cells) {
  auto cell = cells.begin();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    std::string_view text;
    std::int64_t key = 0;
    // Missing trailing cells are stored as empty text with key 0; cells beyond the column count
    // are ignored.
    if (cell != cells.end()) {
      text = cell->Text();
      key = cell->key;
      ++cell;
    }
    text_.append(text);
    AppendFolded(folded_, text);
    folded_ += kCellEnd;
    // Offsets are stored as 32 bits, so neither buffer may grow past what uint32_t can index.
    if (text_.size() > std::numeric_limits<std::uint32_t>::max() ||
        folded_.size() > std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("A phone-data table holds more than 4 GiB of text.");
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    foldedStarts_.push_back(static_cast<std::uint32_t>(folded_.size()));
    keys_.push_back(key);
  }
}

std::string_view Table::CellText(std::size_t row, std::size_t column) const {
  const std::size_t i = row * columns_.size() + column;
  return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
}

std::string_view Table::Folded(std::size_t row, std::size_t column) const {
  const std::size_t i = row * columns_.size() + column;
  // The minus one drops the cell's end marker.
  return std::string_view(folded_).substr(foldedStarts_[i], foldedStarts_[i + 1] - foldedStarts_[i] - 1);
}

std::vector<std::size_t> Table::AllRows() const {
  std::vector<std::size_t> rows(RowCount());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  return rows;
}

std::vector<std::size_t> Table::Filter(std::string_view query) const {
  const std::string folded = FoldCase(query);
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < folded.size();) {
    const std::size_t start = folded.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) break;
    std::size_t end = folded.find_first_of(" \t\r\n", start);
    if (end == std::string::npos) end = folded.size();
    words.push_back(std::string_view(folded).substr(start, end - start));
    at = end;
  }
  std::vector<std::size_t> rows;
  const std::size_t count = RowCount(), width = columns_.size();
  for (std::size_t r = 0; r < count; ++r) {
    // The row's folded span holds every cell with its end marker, so a word matches within one
    // cell but never across two. A query with no words matches every row.
    const std::size_t from = foldedStarts_[r * width], to = foldedStarts_[(r + 1) * width];
    const std::string_view row = std::string_view(folded_).substr(from, to - from);
    if (std::all_of(words.begin(), words.end(),
                    [&](std::string_view w) { return row.find(w) != std::string_view::npos; }))
      rows.push_back(r);
  }
  return rows;
}

std::vector<std::size_t> Table::Sorted(std::vector<std::size_t> rows, std::size_t column, bool ascending) const {
  // A column out of range leaves the rows as given.
  if (column >= columns_.size()) return rows;
  const std::size_t width = columns_.size();
  const auto less = [&](std::size_t a, std::size_t b) {
    // Number and moment columns compare keys; text columns compare folded text, so case does not
    // change the order.
    if (columns_[column].kind != ColumnKind::kText) return keys_[a * width + column] < keys_[b * width + column];
    return Folded(a, column) < Folded(b, column);
  };
  // A stable sort keeps the incoming order among equal cells. Descending swaps the arguments
  // rather than reversing the result, so ties keep that order too.
  if (ascending)
    std::stable_sort(rows.begin(), rows.end(), less);
  else
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return less(b, a); });
  return rows;
}

}  // namespace quorvel::phonedata
