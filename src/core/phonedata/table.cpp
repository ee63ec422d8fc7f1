/*
 * Keeps a table's cells row by row in one text buffer with 32-bit offsets, beside a folded copy
 * for search and one integer key per cell. AddRow appends every cell to all three stores, so cell
 * `row * width + column` spans `starts_[i]` to `starts_[i + 1]` in both buffers. Filter looks for
 * each query word in a row's folded span. Sorted orders row indexes either by the integer keys or
 * by collation keys that a text column builds on its first sort.
 */
#include "core/phonedata/table.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "core/phonedata/text.h"

namespace quorvel::phonedata {

namespace {
// Ends each folded cell: no query word holds it, so no match spans two cells.
constexpr char kCellEnd = '\x1F';
// Comes before the digits of a number in a cell (see AppendDigitRuns).
constexpr char kDigitsStart = '\x1E';
}  // namespace

// The key is the value itself, so such a column sorts by number: 42 gives the text "42" and the
// key 42.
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
  // An unknown moment takes the lowest key, so it sorts before every known date when ascending.
  c.key = moment.known ? moment.utcSeconds : std::numeric_limits<std::int64_t>::min();
  return c;
}

Table::Table(std::vector<Column> columns, Collation collation)
    : columns_(std::move(columns)), collation_(std::move(collation)) {
  // A table given no columns gets one default column, so each row still adds a cell.
  if (columns_.empty()) columns_.push_back({});
  // The leading 0 lets each cell's span be read from its own offset and the next one.
  starts_.push_back(0);
  foldedStarts_.push_back(0);
}

void Table::Reserve(std::size_t rows, std::size_t textBytes) {
  const std::size_t cells = rows * columns_.size();
  starts_.reserve(cells + 1);
  foldedStarts_.reserve(cells + 1);
  keys_.reserve(cells);
  text_.reserve(textBytes);
  // The folded buffer needs one extra byte per cell for kCellEnd.
  folded_.reserve(textBytes + cells);
}

void Table::AddRow(std::initializer_list<Cell> cells) {
  auto cell = cells.begin();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    std::string_view text;
    std::int64_t key = 0;
    // Columns with no given cell get empty text and key 0; cells beyond the column count are
    // ignored.
    if (cell != cells.end()) {
      text = cell->Text();
      key = cell->key;
      ++cell;
    }
    text_.append(text);
    AppendFoldedForSearch(folded_, text);
    AppendDigitRuns(folded_, text, kDigitsStart);
    folded_ += kCellEnd;
    // The size is checked before the offsets are narrowed to 32 bits, so a stored offset never
    // wraps.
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

const std::vector<std::string>& Table::SortKeys(std::size_t column) const {
  // Made on the first sort by the column: most columns are never sorted by.
  if (sortKeys_.size() != columns_.size()) sortKeys_.resize(columns_.size());
  std::vector<std::string>& keys = sortKeys_[column];
  // A row count that differs from the cached keys means rows were added since, so the keys are
  // built again.
  if (keys.size() != RowCount()) {
    keys.clear();
    keys.reserve(RowCount());
    for (std::size_t r = 0; r < RowCount(); ++r) keys.push_back(collation_.SortKey(CellText(r, column)));
  }
  return keys;
}

std::vector<std::size_t> Table::AllRows() const {
  std::vector<std::size_t> rows(RowCount());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  return rows;
}

std::vector<std::size_t> Table::Filter(std::string_view query) const {
  const std::string folded = FoldForSearch(query);
  std::vector<std::string_view> words;
  // A query that is one number written with blanks ("+420 600") is that
  // number, not several.
  std::string whole;
  // The returned view points into `whole` only when the entire query was read as one number.
  // Setting the loop start to the end then skips splitting it into words.
  if (const std::string_view digits = DigitsOfNumber(folded, whole); digits.data() == whole.data() && !whole.empty())
    words.push_back(digits);
  for (std::size_t at = words.empty() ? 0 : folded.size(); at < folded.size();) {
    const std::size_t start = folded.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) break;
    std::size_t end = folded.find_first_of(" \t\r\n", start);
    if (end == std::string::npos) end = folded.size();
    words.push_back(std::string_view(folded).substr(start, end - start));
    at = end;
  }
  // A number's digits alone: cells hold them too.
  std::vector<std::string> numbers(words.size());
  for (std::size_t w = 0; w < words.size(); ++w) words[w] = DigitsOfNumber(words[w], numbers[w]);
  std::vector<std::size_t> rows;
  const std::size_t count = RowCount(), width = columns_.size();
  for (std::size_t r = 0; r < count; ++r) {
    // The span runs from the row's first cell to the next row's first cell, so a word may match in
    // any cell of the row.
    const std::size_t from = foldedStarts_[r * width], to = foldedStarts_[(r + 1) * width];
    const std::string_view row = std::string_view(folded_).substr(from, to - from);
    // An empty query leaves no words, and then every row passes.
    if (std::all_of(words.begin(), words.end(),
                    [&](std::string_view w) { return row.find(w) != std::string_view::npos; }))
      rows.push_back(r);
  }
  return rows;
}

std::vector<std::size_t> Table::Sorted(std::vector<std::size_t> rows, std::size_t column, bool ascending) const {
  // An out-of-range column leaves the rows in their given order.
  if (column >= columns_.size()) return rows;
  const std::size_t width = columns_.size();
  const std::vector<std::string>* keys = nullptr;
  if (columns_[column].kind == ColumnKind::kText) keys = &SortKeys(column);
  const auto less = [&](std::size_t a, std::size_t b) {
    if (columns_[column].kind != ColumnKind::kText) return keys_[a * width + column] < keys_[b * width + column];
    return (*keys)[a] < (*keys)[b];
  };
  // Descending swaps the arguments instead of reversing the result, so equal rows keep their input
  // order either way.
  if (ascending)
    std::stable_sort(rows.begin(), rows.end(), less);
  else
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return less(b, a); });
  return rows;
}

}  // namespace quorvel::phonedata
