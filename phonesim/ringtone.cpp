// Ringtones: the phone's ringtones, ringtone text (the one-line
// name:defaults:notes notation), a binary form and the keypad composer view.
#include <algorithm>
#include <cctype>
#include <iostream>

#include "sim.h"

namespace sim {

namespace {

const char* const kPitches[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
constexpr int kPause = -1;
constexpr long kSlots = 5;

struct Note {
  int duration = 4;
  int pitch = kPause;  // 0..11 from c, or kPause
  int octave = 5;
  bool dotted = false;
  char style = 0;  // not a note but a change of style: 'N'ormal, 'S'taccato, 'C'ontinuous
  bool operator==(const Note& o) const {
    return duration == o.duration && pitch == o.pitch && octave == o.octave && dotted == o.dotted &&
           style == o.style;
  }
};

bool ValidStyle(char style) { return style == 'N' || style == 'S' || style == 'C'; }

struct Ringtone {
  std::string name;
  int duration = 4;
  int octave = 6;
  int bpm = 63;
  char style = 'N';
  std::vector<Note> notes;
};

bool ValidDuration(int d) { return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32; }
bool ValidOctave(int o) { return o >= 3 && o <= 8; }
bool ValidTempo(int b) { return b >= 25 && b <= 900; }

// What every reader checks before a ringtone is taken, so that whatever is
// read can be written in either form and read back.
bool Valid(const Ringtone& r, std::string& why) {
  if (!ValidDuration(r.duration) || !ValidOctave(r.octave) || !ValidTempo(r.bpm) || !ValidStyle(r.style)) {
    why = "bad defaults";
    return false;
  }
  if (r.notes.empty()) {
    why = "the ringtone has no notes";
    return false;
  }
  for (const Note& n : r.notes) {
    if (n.style ? !ValidStyle(n.style)
                : !ValidDuration(n.duration) || !(n.pitch == kPause || (n.pitch >= 0 && n.pitch < 12)) ||
                      !ValidOctave(n.octave)) {
      why = "bad note";
      return false;
    }
  }
  return true;
}

bool ParseText(const std::string& text, Ringtone& r, std::string& why) {
  const std::size_t c1 = text.find(':');
  const std::size_t c2 = c1 == std::string::npos ? c1 : text.find(':', c1 + 1);
  if (c2 == std::string::npos) {
    why = "not ringtone text (name:defaults:notes)";
    return false;
  }
  r.name = Trim(text.substr(0, c1));
  std::string defaults;
  for (char c : text.substr(c1 + 1, c2 - c1 - 1))
    if (!std::isspace(static_cast<unsigned char>(c))) defaults += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = 0;
  while (at < defaults.size()) {
    std::size_t end = defaults.find(',', at);
    if (end == std::string::npos) end = defaults.size();
    const std::string item = defaults.substr(at, end - at);
    at = end + 1;
    long value = 0;
    if (item.size() == 3 && item[0] == 's' && item[1] == '=' && ValidStyle(std::toupper(item[2]))) {
      r.style = static_cast<char>(std::toupper(item[2]));
      continue;
    }
    if (item.size() < 3 || item.size() > 5 || item[1] != '=' || !Number(item.substr(2), value)) {
      why = "bad default \"" + item + "\"";
      return false;
    }
    if (item[0] == 'd' && ValidDuration(value)) r.duration = value;
    else if (item[0] == 'o' && ValidOctave(value)) r.octave = value;
    else if (item[0] == 'b' && ValidTempo(value)) r.bpm = value;
    else {
      why = "bad default \"" + item + "\"";
      return false;
    }
  }
  std::string notes;
  for (char c : text.substr(c2 + 1))
    if (!std::isspace(static_cast<unsigned char>(c))) notes += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  at = 0;
  while (at < notes.size()) {
    std::size_t end = notes.find(',', at);
    if (end == std::string::npos) end = notes.size();
    const std::string item = notes.substr(at, end - at);
    at = end + 1;
    Note n;
    // A change of style among the notes: "s=S", or "SS" as the tool's
    // sample writes it.
    if ((item.size() == 3 && item[0] == 's' && item[1] == '=') || (item.size() == 2 && item[0] == 's')) {
      n.style = static_cast<char>(std::toupper(item.back()));
      if (!ValidStyle(n.style)) {
        why = "bad style \"" + item + "\"";
        return false;
      }
      r.notes.push_back(n);
      continue;
    }
    n.duration = r.duration;
    n.octave = r.octave;
    std::size_t i = 0;
    std::string digits;
    while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i]))) digits += item[i++];
    if (digits.size() > 2) {
      why = "bad note \"" + item + "\"";
      return false;
    }
    if (!digits.empty()) n.duration = std::stoi(digits);
    if (i == item.size() || !ValidDuration(n.duration)) {
      why = "bad note \"" + item + "\"";
      return false;
    }
    const char letter = item[i++];
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a..g
    if (letter == 'p') n.pitch = kPause;
    else if (letter >= 'a' && letter <= 'g') n.pitch = base[letter - 'a'];
    else {
      why = "bad note \"" + item + "\"";
      return false;
    }
    if (i < item.size() && item[i] == '#' && n.pitch != kPause) {
      n.pitch = (n.pitch + 1) % 12;
      ++i;
    }
    for (; i < item.size(); ++i) {
      if (item[i] == '.') n.dotted = true;
      else if (item[i] >= '3' && item[i] <= '8') n.octave = item[i] - '0';
      else {
        why = "bad note \"" + item + "\"";
        return false;
      }
    }
    if (n.pitch == kPause) n.octave = r.octave;
    r.notes.push_back(n);
  }
  return Valid(r, why);
}

// The text form, writing only what differs from the defaults.
std::string ToText(const Ringtone& r) {
  std::string text = r.name + ":d=" + std::to_string(r.duration) + ",o=" + std::to_string(r.octave) +
                     (r.style != 'N' ? std::string(",s=") + r.style : std::string()) + ",b=" + std::to_string(r.bpm) +
                     ":";
  for (std::size_t i = 0; i < r.notes.size(); ++i) {
    const Note& n = r.notes[i];
    if (i) text += ',';
    if (n.style) {
      text += std::string("s=") + n.style;
      continue;
    }
    if (n.duration != r.duration) text += std::to_string(n.duration);
    // The dot before the octave, as the tool reads it ("16d.6").
    text += n.pitch == kPause ? "p" : kPitches[n.pitch];
    if (n.dotted) text += '.';
    if (n.pitch != kPause && n.octave != r.octave) text += std::to_string(n.octave);
  }
  return text + "\n";
}

// "QRT" 1, name length and name, default duration, default octave, tempo
// (2 bytes, little end first), note count (2 bytes), then 4 bytes a note:
// duration, pitch (0-11 from c, 255 pause, 254 a change of style to the
// letter in the octave byte), octave, dotted (0 or 1). A default style other
// than normal opens the notes as such a change.
std::string ToBinary(const Ringtone& r) {
  std::vector<Note> notes = r.notes;
  if (r.style != 'N') {
    Note style;
    style.style = r.style;
    notes.insert(notes.begin(), style);
  }
  std::string out = "QRT\x01";
  const std::string name = r.name.substr(0, 255);
  out += static_cast<char>(name.size());
  out += name;
  out += static_cast<char>(r.duration);
  out += static_cast<char>(r.octave);
  out += static_cast<char>(r.bpm & 0xFF);
  out += static_cast<char>(r.bpm >> 8);
  out += static_cast<char>(notes.size() & 0xFF);
  out += static_cast<char>(notes.size() >> 8);
  for (const Note& n : notes) {
    out += static_cast<char>(n.style ? 0 : n.duration);
    out += static_cast<char>(n.style ? 254 : n.pitch == kPause ? 255 : n.pitch);
    out += static_cast<char>(n.style ? n.style : n.octave);
    out += static_cast<char>(n.dotted ? 1 : 0);
  }
  return out;
}

bool FromBinary(const std::string& in, Ringtone& r) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(in[at]); };
  if (in.size() < 5 || in.compare(0, 4, "QRT\x01") != 0) return false;
  const std::size_t nameLength = byte(4);
  std::size_t at = 5 + nameLength;
  if (in.size() < at + 6) return false;
  r.name = in.substr(5, nameLength);
  r.duration = byte(at);
  r.octave = byte(at + 1);
  r.bpm = byte(at + 2) | byte(at + 3) << 8;
  const std::size_t count = byte(at + 4) | byte(at + 5) << 8;
  at += 6;
  if (in.size() < at + 4 * count) return false;
  for (std::size_t i = 0; i < count; ++i, at += 4) {
    Note n;
    if (byte(at + 1) == 254) {
      n.style = static_cast<char>(byte(at + 2));
    } else {
      n.duration = byte(at);
      n.pitch = byte(at + 1) == 255 ? kPause : byte(at + 1) < 12 ? byte(at + 1) : 99;
      n.octave = byte(at + 2);
      n.dotted = byte(at + 3) != 0;
    }
    r.notes.push_back(n);
  }
  std::string why;
  return Valid(r, why);
}

bool Load(const std::string& file, Ringtone& r, int& code) {
  std::string bytes, why;
  if (!ReadFile(file, bytes)) {
    code = Error("cannot open ringtone file \"" + file + "\".");
    return false;
  }
  if (FromBinary(bytes, r) || ParseText(bytes, r, why)) return true;
  code = Error("\"" + file + "\" is not a ringtone: " + why + ".");
  return false;
}

// Keypad composer view: duration, a dot when dotted, "#" for a sharp, the
// note letter and the composer's octave 1-3 (octave 5 and lower is 1,
// 6 is 2, 7 and higher is 3); a pause is its duration and "-".
std::string Composer(const Ringtone& r) {
  std::string out = "Ringtone \"" + r.name + "\", tempo " + std::to_string(r.bpm) + " beats per minute\n";
  std::size_t column = 0;
  for (const Note& n : r.notes) {
    if (n.style) continue;  // the composer has no styles
    std::string word = std::to_string(n.duration) + (n.dotted ? "." : "");
    if (n.pitch == kPause) {
      word += "-";
    } else {
      const std::string p = kPitches[n.pitch];
      word += (p.size() == 2 ? "#" : "") + p.substr(0, 1) + std::to_string(std::clamp(n.octave - 4, 1, 3));
    }
    if (column + word.size() + 1 > 72) {
      out += "\n";
      column = 0;
    }
    out += (column ? " " : "") + word;
    column += word.size() + 1;
  }
  return out + "\n";
}

int GetRingtonesList(const Args&) {
  Phone phone;
  long count = 0;
  for (long i = 1; !phone.Get("phonetone." + std::to_string(i) + ".name").empty(); ++i, ++count)
    std::cout << i << ". \"" << phone.Get("phonetone." + std::to_string(i) + ".name") << "\"\n";
  std::cout << count << " ringtones in the phone\n";
  return 0;
}

int GetRingtone(const Args& a) {
  long location = 0, to = 0;
  int code = 0;
  if (!Range(a, 0, kSlots, location, to, code)) return code;
  const std::string text = Phone().Get("ringtone." + std::to_string(location));
  if (text.empty()) std::cout << "Ringtone location " << location << " is empty\n";
  else std::cout << "Ringtone location " << location << ":\n" << text << "\n";
  return 0;
}

int GetPhoneRingtone(const Args& a) {
  Phone phone;
  long count = 0;
  while (!phone.Get("phonetone." + std::to_string(count + 1) + ".name").empty()) ++count;
  long id = 0, to = 0;
  int code = 0;
  if (!Range(a, 0, count, id, to, code)) return code;
  const std::string key = "phonetone." + std::to_string(id);
  std::cout << "Phone ringtone " << id << ": \"" << phone.Get(key + ".name") << "\"\n"
            << phone.Get(key + ".rtttl") << "\n";
  return 0;
}

// FILE [-location N] [-scale] [-name WORDS...]
int SetRingtone(const Args& a) {
  if (a.empty() || a[0].empty()) return Error("missing ringtone file.");
  long location = 1;
  std::string name;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "-location") {
      if (i + 1 == a.size() || !Number(a[i + 1], location) || location < 1 || location > kSlots)
        return Error("location must be a number 1-" + std::to_string(kSlots) + ".");
      ++i;
    } else if (a[i] == "-scale") {
      // A flag without a value, as the tool takes it.
    } else if (a[i] == "-name") {
      while (i + 1 < a.size() && a[i + 1] != "-location" && a[i + 1] != "-scale")
        name += (name.empty() ? "" : " ") + a[++i];
      if (name.empty()) return Error("-name needs a name.");
    } else {
      return Error("unknown option \"" + a[i] + "\".");
    }
  }
  Ringtone r;
  int code = 0;
  if (!Load(a[0], r, code)) return code;
  if (!name.empty()) r.name = name;
  Phone phone;
  phone.Set("ringtone." + std::to_string(location), Trim(ToText(r)));
  phone.Save();
  std::cout << "Ringtone \"" << r.name << "\" uploaded to location " << location << ".\n";
  return 0;
}

int CopyRingtone(const Args& a) {
  if (a.size() < 3) return Error("usage: --copyringtone source destination RTTL|BINARY.");
  if (a[2] != "RTTL" && a[2] != "BINARY") return Error("format must be RTTL or BINARY.");
  Ringtone r;
  int code = 0;
  if (!Load(a[0], r, code)) return code;
  if (!WriteFile(a[1], a[2] == "RTTL" ? ToText(r) : ToBinary(r)))
    return Error("cannot write ringtone file \"" + a[1] + "\".");
  return 0;
}

int NokiaComposer(const Args& a) {
  if (a.empty()) return Error("missing ringtone file.");
  Ringtone r;
  int code = 0;
  if (!Load(a[0], r, code)) return code;
  std::cout << Composer(r);
  return 0;
}

}  // namespace

void AddRingtoneCommands(Commands& c) {
  c["--getringtoneslist"] = GetRingtonesList;
  c["--getringtone"] = GetRingtone;
  c["--getphoneringtone"] = GetPhoneRingtone;
  c["--setringtone"] = SetRingtone;
  c["--copyringtone"] = CopyRingtone;
  c["--nokiacomposer"] = NokiaComposer;
}

}  // namespace sim
