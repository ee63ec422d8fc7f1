#include "phonedata/csv.h"

#include "runner/translated.h"

namespace quorvel::phonedata {

void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    const std::string_view f = fields[i];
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

std::vector<std::vector<std::string>> ReadCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t line = 1;
  std::size_t i = 0;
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
      if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        // TRANSLATORS: %s is the number of a line in the file.
        fail(Translated("This is not a CSV file: line %s has a character right after a closing quote."));
      }
    }
    // An unquoted field (or what follows a quoted one), to the next comma or line end.
    while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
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
      if (i == text.size()) record.emplace_back();
      continue;
    }
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
    ++line;
    records.push_back(std::move(record));
    record.clear();
  }
  if (!record.empty()) records.push_back(std::move(record));
  return records;
}

}  // namespace quorvel::phonedata
