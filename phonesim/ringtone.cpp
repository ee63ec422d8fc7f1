// Ringtones: the phone's ringtones, ringtone text (the one-line
// name:defaults:notes notation), the tool's binary form and the keypad
// composer view.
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
    return duration == o.duration && pitch == o.pitch && octave == o.octave && dotted == o.dotted && style == o.style;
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

// Note lengths, longest first: a whole note to a thirty-second.
constexpr int kDurations[] = {1, 2, 4, 8, 16, 32};
bool ValidDuration(int d) { return std::find(std::begin(kDurations), std::end(kDurations), d) != std::end(kDurations); }
bool ValidOctave(int o) { return o >= 3 && o <= 8; }
bool ValidTempo(int b) { return b >= 1 && b <= 999; }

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
    if (!std::isspace(static_cast<unsigned char>(c)))
      defaults += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
    if (item[0] == 'd' && ValidDuration(value))
      r.duration = value;
    else if (item[0] == 'o' && ValidOctave(value))
      r.octave = value;
    else if (item[0] == 'b' && ValidTempo(value))
      r.bpm = value;
    else {
      why = "bad default \"" + item + "\"";
      return false;
    }
  }
  std::string notes;
  for (char c : text.substr(c2 + 1))
    if (!std::isspace(static_cast<unsigned char>(c)))
      notes += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
    if (letter == 'p')
      n.pitch = kPause;
    else if (letter >= 'a' && letter <= 'g')
      n.pitch = base[letter - 'a'];
    else if (letter == 'h')
      n.pitch = 11;  // B, as the tool writes it
    else {
      why = "bad note \"" + item + "\"";
      return false;
    }
    if (i < item.size() && item[i] == '#' && n.pitch != kPause) {
      n.pitch = (n.pitch + 1) % 12;
      ++i;
    }
    for (; i < item.size(); ++i) {
      if (item[i] == '.')
        n.dotted = true;
      else if (item[i] >= '3' && item[i] <= '8')
        n.octave = item[i] - '0';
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

// The text form as the tool writes it: the default duration is the one
// most used (sixteenths and thirty-seconds counting twice), the default
// octave the one most used by notes, the style of the first note in the
// header ("s=N", "s=S"; continuous is not written), then only what differs
// from the defaults, B written "h". It ends with a line feed, which the
// tool's own files lack: the tool drops the last note of a file without one.
std::string ToText(const Ringtone& r) {
  const auto durationIndex = [](int d) {
    int i = 0;
    while (i < 5 && kDurations[i] != d) ++i;
    return i;
  };
  int counts[6] = {};
  int octaves[10] = {};
  char style = r.style, headerStyle = 0;
  for (const Note& n : r.notes) {
    if (n.style) {
      style = n.style;
      continue;
    }
    if (!headerStyle) headerStyle = style;
    const int i = durationIndex(n.duration);
    counts[i] += i >= 4 ? 2 : 1;
    if (n.pitch != kPause && n.octave >= 1 && n.octave <= 9) ++octaves[n.octave];
  }
  int k = 0, best = 0;
  for (int i = 0; i < 6; ++i)
    if (counts[i] > best) k = i, best = counts[i];
  const int duration = kDurations[k];
  best = 0;
  for (int o = 1; o <= 9; ++o)
    if (octaves[o] > best) k = o - 1, best = octaves[o];
  const int octave = k + 1;
  if (!headerStyle) headerStyle = style;

  std::string text = r.name + ":d=" + std::to_string(duration) + ",o=" + std::to_string(octave) + "," +
                     (headerStyle == 'N'   ? "s=N,"
                      : headerStyle == 'S' ? "s=S,"
                                           : "") +
                     "b=" + std::to_string(r.bpm) + ":";
  bool first = true;
  style = headerStyle;
  char pending = r.style;
  for (const Note& n : r.notes) {
    if (n.style) {
      pending = n.style;
      continue;
    }
    if (pending != style) {
      text += std::string(first ? "" : ",") + "s=" + pending;
      first = false;
      style = pending;
    }
    text += first ? "" : ",";
    first = false;
    if (n.duration != duration) text += std::to_string(n.duration);
    // The dot before the octave, as the tool reads it ("16d.6").
    text += n.pitch == kPause ? "p" : n.pitch == 11 ? "h" : kPitches[n.pitch];
    if (n.dotted) text += '.';
    if (n.pitch != kPause && n.octave != octave) text += std::to_string(n.octave);
  }
  return text + "\n";
}

// --- The tool's binary form (a Nokia binary ringtone) ------------------------
// 00 00 0C 01 2C, the name, 00 00, then the frame: 02 FC 09 00 0A 01, the
// sounds as pairs (what: 0x40 silence, 114 + note for c-h from octave 4,
// each octave above 12 more; how long: in units of 60000 / tempo / 256 of
// a whole note's 128, at most 125 a pair) and a fixed ending.

const std::string kBinaryHead("\x00\x00\x0C\x01\x2C", 5);
const std::string kFrameHead("\x02\xFC\x09\x00\x0A\x01", 6);
const std::string kFrameEnd("\x40\x7D\x40\x5C\x0A\xFE\x40\x20\x40\x7D\x40\x37\x0A\xFE\x0A\x0A\x40\x32\x07\x0B", 20);
constexpr int kSilence = 0x40;
constexpr std::size_t kMostNotes = 500;

std::string ToBinary(const Ringtone& r) {
  std::string out = kBinaryHead + r.name + std::string("\0\0", 2) + kFrameHead;
  const auto put = [&out](int what, int length) {
    out += static_cast<char>(what);
    out += static_cast<char>(length);
  };
  char style = r.style;
  int last = 0;
  for (const Note& n : r.notes) {
    if (n.style) {
      style = n.style;
      continue;
    }
    int what = kSilence;
    if (n.pitch != kPause) what = 114 + n.pitch + (n.octave >= 5 && n.octave <= 7 ? 12 * (n.octave - 4) : 0);
    const int whole = 128 / n.duration;
    int units = 60000 * (n.dotted ? whole * 3 / 2 : whole) / r.bpm / 256;
    // Staccato: the note sounds for one unit, silence for the rest; a
    // natural note starts after one unit of silence; the same note twice
    // has that silence between, whatever the style.
    if (style == 'S') {
      if (units) put(what, 1), --units;
      what = kSilence;
    }
    if (style != 'C' && what != kSilence && units) put(kSilence, 1), --units;
    if (what != kSilence && what == last && units) put(kSilence, 1), --units;
    for (; units > 125; units -= 125) put(what, 125);
    put(what, units);
    last = what;
  }
  return out + kFrameEnd;
}

// Reads the tool's binary form as the tool does: sounds of the same note
// (or silences) one after another join, repeats are unrolled, trailing
// silence goes, and the tempo is the slowest (to the nearest unit, then
// within 2, 3, 4 units) at which every length is a whole, dotted,
// double-dotted or two-thirds note; the notes come back continuous.
bool FromBinary(const std::string& in, Ringtone& r) {
  if (in.compare(0, kBinaryHead.size(), kBinaryHead) != 0) return false;
  const std::size_t nameEnd = in.find('\0', kBinaryHead.size());
  if (nameEnd == std::string::npos || nameEnd + 2 > in.size()) return false;
  r.name = in.substr(kBinaryHead.size(), nameEnd - kBinaryHead.size());
  const std::string frame = in.substr(nameEnd + 2);
  const auto byte = [&frame](std::size_t at) { return static_cast<int>(static_cast<unsigned char>(frame[at])); };

  struct Sound {
    int pitch;  // kPause for silence
    int octave;
    int length;
  };
  std::vector<Sound> sounds;
  std::size_t repeatFrom = 0;
  int repeat = 0, length = 0;
  for (std::size_t i = 3; i < frame.size() && sounds.size() < kMostNotes;) {
    const int command = byte(i++);
    if (command != 0x06 && command != 0x00 && command != 0x09) {
      if (i >= frame.size()) break;
      length = byte(i++);
    }
    if (command >= 114 && command <= 161) {
      const int octave = command <= 124 ? 4 : command <= 137 ? 5 : command <= 149 ? 6 : 7;
      const int index = command - (command <= 124 ? 114 : command <= 137 ? 126 : command <= 149 ? 138 : 150);
      const int pitch = index >= 0 && index <= 11 ? index : kPause;
      if (!sounds.empty() && sounds.back().pitch == pitch && sounds.back().octave == octave)
        sounds.back().length += length;
      else
        sounds.push_back({pitch, octave, length});
    } else if (command == kSilence) {
      if (!sounds.empty() && sounds.back().pitch == kPause)
        sounds.back().length += length;
      else
        sounds.push_back({kPause, 0, length});
    } else if (command == 0x05) {
      repeat = length;
      repeatFrom = sounds.size();
    } else if (command == 0x06) {
      const std::size_t repeatTo = sounds.size();
      for (int z = 0; z < repeat - 1 && sounds.size() < kMostNotes; ++z)
        for (std::size_t j = repeatFrom; j < repeatTo && sounds.size() < kMostNotes; ++j) sounds.push_back(sounds[j]);
    } else if (command == 0x07 && length == 0x0B) {
      break;
    }
  }
  while (!sounds.empty() && sounds.back().pitch == kPause) sounds.pop_back();

  for (int accuracy = 1; accuracy < 5 && !sounds.empty(); ++accuracy) {
    for (int speed = 1; speed < 1000; ++speed) {
      int lengths[24];
      lengths[0] = 30000 / speed;
      for (int j = 0; j < 5; ++j) lengths[j + 1] = lengths[j] / 2;
      for (int j = 0; j < 6; ++j) {
        lengths[6 + j] = lengths[j] * 3 / 2;
        lengths[12 + j] = lengths[j] * 9 / 4;
        lengths[18 + j] = lengths[j] * 2 / 3;
      }
      const auto match = [&](int heard) {
        for (int z = 0; z < 24; ++z)
          if (heard - lengths[z] > -accuracy && heard - lengths[z] < accuracy) return z;
        return -1;
      };
      if (!std::all_of(sounds.begin(), sounds.end(), [&](const Sound& s) { return match(s.length) >= 0; })) continue;
      r.bpm = speed;
      r.style = 'C';
      for (const Sound& s : sounds) {
        const int z = match(s.length);
        Note n;
        int index = z % 6;
        // Double-dotted reads as the next longer note; two-thirds as plain.
        if (z / 6 == 2 && index > 0) --index;
        n.duration = kDurations[index];
        n.dotted = z / 6 == 1;
        n.pitch = s.pitch;
        n.octave = s.pitch == kPause ? 5 : s.octave;
        r.notes.push_back(n);
      }
      std::string why;
      return Valid(r, why);
    }
  }
  return false;
}

// Reads a ringtone file of either form; `binary`, when given, tells which.
bool Load(const std::string& file, Ringtone& r, int& code, bool* binary = nullptr) {
  std::string bytes, why;
  if (!ReadFile(file, bytes)) {
    code = CannotOpen();
    return false;
  }
  const bool isBinary = bytes.compare(0, kBinaryHead.size(), kBinaryHead) == 0;
  if (binary) *binary = isBinary;
  if (isBinary ? FromBinary(bytes, r) : ParseText(bytes, r, why)) return true;
  if (isBinary) why = "no tune the tool's reading finds in it";
  code = Error("\"" + file + "\" is not a ringtone: " + why + ".", kFormatNotSupportedStatus);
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
  if (text.empty())
    std::cout << "Ringtone location " << location << " is empty\n";
  else
    std::cout << "Ringtone location " << location << ":\n" << text << "\n";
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
    return Error("cannot write ringtone file \"" + a[1] + "\".", kCannotOpenStatus);
  return 0;
}

int NokiaComposer(const Args& a) {
  if (a.empty()) return Error("missing ringtone file.");
  Ringtone r;
  int code = 0;
  bool binary = false;
  if (!Load(a[0], r, code, &binary)) return code;
  if (binary) {
    // As the tool answers for anything but the text form.
    std::cout << "It can be RTTL ringtone only used with this option\n";
    return kBadUsageStatus;
  }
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
