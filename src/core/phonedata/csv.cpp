/*
 * Writes tables and contacts as CSV records, and reads CSV text back into records of fields.
 * AppendCsvRecord is the one writer: TableAsCsv and ContactsAsCsv each fill a vector of field
 * views (titles first, then one row at a time) and hand it over, so the prefixing, control
 * pictures and quoting happen in one place. ReadCsv makes a single pass over the bytes and keeps a
 * line count only for its error messages.
 */
#include "core/phonedata/csv.h"

#include "core/phonedata/text.h"
#include "core/engine/translated.h"

namespace quorvel::phonedata {

namespace {

// The first characters that make a spreadsheet read a cell as a formula.
bool FormulaStart(std::string_view f) {
  // Only the first byte is looked at, so a phone number "+420 ..." or "-5" is caught as well as
  // "=SUM(...)".
  return !f.empty() && (f.front() == '=' || f.front() == '+' || f.front() == '-' || f.front() == '@' ||
                        f.front() == '\t' || f.front() == '\r');
}

// Control characters that VisibleControls shows as pictures.
bool HasControls(std::string_view f) {
  for (char c : f) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Tab, line feed and carriage return are left to quoting; every other byte below 0x20, and
    // DEL, counts as a control.
    if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F) return true;
  }
  return false;
}

}  // namespace

void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields) {
  // Holds a rewritten field; f points into it until that field is appended, and it is reassigned
  // for the next field that needs it.
  std::string safe;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    std::string_view f = fields[i];
    if (FormulaStart(f) || HasControls(f)) {
      // The "'" goes in before VisibleControls, so "=1" becomes "'=1" and a leading tab or
      // carriage return is no longer the first byte.
      safe = FormulaStart(f) ? "'" : "";
      safe += f;
      safe = VisibleControls(safe);
      f = safe;
    }
    // Examples: " a" and "a,b" are written inside quotes, and say "hi" is written as "say ""hi"""
    // with its quotes doubled.
    const bool quote = f.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!f.empty() && (f.front() == ' ' || f.back() == ' ' || f.front() == '\t' || f.back() == '\t'));
    if (!quote) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
}

std::string TableAsCsv(const Table& table, const std::vector<std::size_t>& rows) {
  std::string out;
  std::vector<std::string_view> fields;
  for (const Column& c : table.Columns()) fields.push_back(c.title);
  AppendCsvRecord(out, fields);
  for (std::size_t row : rows) {
    for (std::size_t c = 0; c < fields.size(); ++c) fields[c] = table.CellText(row, c);
    AppendCsvRecord(out, fields);
  }
  return out;
}

std::string ContactsAsCsv(const std::vector<Contact>& contacts, const std::vector<std::size_t>& rows) {
  enum { kMobile, kHome, kWork, kFax, kPager, kOther, kNumberColumns };
  // TRANSLATORS: titles of the columns of exported contacts; address books map them to their own fields.
  const std::string titles[] = {
      TranslatedBytes("Name"),     TranslatedBytes("First name"), TranslatedBytes("Last name"),
      TranslatedBytes("Nickname"), TranslatedBytes("Company"),    TranslatedBytes("Mobile"),
      TranslatedBytes("Home"),     TranslatedBytes("Work"),       TranslatedBytes("Fax"),
      TranslatedBytes("Pager"),    TranslatedBytes("Other"),      TranslatedBytes("E-mail"),
      TranslatedBytes("Note"),     TranslatedBytes("Memory"),     TranslatedBytes("Location")};
  std::string out;
  std::vector<std::string_view> fields(std::begin(titles), std::end(titles));
  AppendCsvRecord(out, fields);
  const std::string phone = MemoryName(ContactMemory::kPhone), sim = MemoryName(ContactMemory::kSim);
  for (std::size_t row : rows) {
    // A row number beyond the contacts is skipped, not read.
    if (row >= contacts.size()) continue;
    const Contact& c = contacts[row];
    std::string numbers[kNumberColumns];
    for (const ContactNumber& n : c.numbers) {
      const std::string& k = n.kind;
      int column = k == "NumberMobile"  ? kMobile
                   : k == "NumberHome"  ? kHome
                   : k == "NumberWork"  ? kWork
                   : k == "NumberFax"   ? kFax
                   : k == "NumberPager" ? kPager
                                        : kOther;
      // A general number takes the place the tool gives it.
      if (k == "NumberGeneral" && n.place == "Home") column = kHome;
      if (k == "NumberGeneral" && n.place == "Work") column = kWork;
      // A second number for a column already filled goes to Other: two NumberMobile entries give
      // Mobile "+420 1" and Other "+420 2", and any further ones join Other after "; ". A
      // NumberGeneral with no Home or Work place also lands in Other.
      if (!numbers[column].empty()) column = kOther;
      std::string& cell = numbers[column];
      if (!cell.empty()) cell += "; ";
      cell += n.number;
    }
    std::string emails;
    for (const std::string& e : c.emails) emails += (emails.empty() ? "" : "; ") + e;
    const std::string location = std::to_string(c.location);
    // These are the same fifteen positions, in the same order, as the titles; a new column must be
    // added to both.
    fields = {c.DisplayName(), c.firstName,
              c.lastName,      c.nickName,
              c.company,       numbers[kMobile],
              numbers[kHome],  numbers[kWork],
              numbers[kFax],   numbers[kPager],
              numbers[kOther], emails,
              c.note,          c.memory == ContactMemory::kSim ? sim : phone,
              location};
    AppendCsvRecord(out, fields);
  }
  return out;
}

std::vector<std::vector<std::string>> ReadCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t line = 1;
  std::size_t i = 0;
  // Each error carries the line counted so far, which starts at 1 and also rises at every line
  // feed inside a quoted field.
  const auto fail = [&](const wxString& format) {
    throw FormatError(TranslatedBytes(format, {std::to_string(line)}), line);
  };
  while (i < text.size()) {
    if (text[i] == '"') {
      // A quoted field, to its closing quote; doubled quotes are one.
      for (++i;; ++i) {
        if (i >= text.size()) {
          // TRANSLATORS: %s is the number of a line in the file.
          fail(Translated("This is not a CSV file: line %s opens a quoted field that is never closed."));
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n') ++line;
        field += text[i];
      }
      // After a closing quote only a comma, a line end or the end of the text may follow: "a"b
      // fails here.
      if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        // TRANSLATORS: %s is the number of a line in the file.
        fail(Translated("This is not a CSV file: line %s has a character right after a closing quote."));
      }
    }
    // An unquoted field (or what follows a quoted one), to the next comma or line end.
    while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
      // A quote is allowed only as a field's first byte, so a"b fails.
      if (text[i] == '"') {
        // TRANSLATORS: %s is the number of a line in the file.
        fail(Translated("This is not a CSV file: line %s has a quote inside a field that does not start with one."));
      }
      field += text[i++];
    }
    record.push_back(std::move(field));
    field.clear();
    if (i < text.size() && text[i] == ',') {
      ++i;
      // A comma as the last byte still means one more, empty field: "a," gives ["a", ""].
      if (i == text.size()) record.emplace_back();
      continue;
    }
    // CR LF, LF alone or CR alone each end a record; a blank line gives a record of one empty
    // field.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
    ++line;
    records.push_back(std::move(record));
    record.clear();
  }
  // This is reached only when the text ends just after a comma, since a last record without a line
  // end is pushed by the steps above; empty text gives no records.
  if (!record.empty()) records.push_back(std::move(record));
  return records;
}

}  // namespace quorvel::phonedata
