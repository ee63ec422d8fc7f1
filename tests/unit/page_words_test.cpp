// What the pages put on the tool's line and tell the user, without widgets:
// the operator name's arguments, the backup files' names and contents, the
// state flags of a stored message, the drawings the tool reads as logos.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/logo/ascii_logo.h"
#include "core/phonedata/backup_files.h"
#include "core/logo/operator_name.h"
#include "core/sms/sms_options.h"

namespace quorvel {
namespace {

TEST(OperatorWords, ANetworkCodeAndTheNameAreOneArgumentEach) {
  struct Case {
    const char* typed;
    const char* words;
  };
  // A network code is three digits, a blank and two or three digits at the very start, followed by
  // a blank or the end. The code and the trimmed rest each become one single-quoted word, with an
  // apostrophe written as '\''. Any other start, such as four digits, a second group of one or
  // four digits, a letter right after the code, or a leading blank, leaves the text as typed.
  const Case cases[] = {
      {"230 01 Tour Net", "'230 01' 'Tour Net'"},
      {"230 01    Tour Net", "'230 01' 'Tour Net'"},
      {"302 130 Big Net", "'302 130' 'Big Net'"},
      {"230 01 It's", "'230 01' 'It'\\''s'"},
      {"230 01", "'230 01'"},
      {"230 01   ", "'230 01'"},
      {"", ""},
      {"   ", ""},
      // Anything else as typed: blanks separate, shell characters quoted.
      {"Tour Net", "Tour Net"},
      {"23001 Tour", "23001 Tour"},
      {"230 1 Tour", "230 1 Tour"},
      {"230 0123 Tour", "230 0123 Tour"},
      {"230 01x", "230 01x"},
      {" 230 01 Tour", " 230 01 Tour"},
      {"AT&T", "'AT&T'"},
  };
  for (const Case& c : cases) EXPECT_EQ(OperatorWords(c.typed), c.words) << c.typed;
}

TEST(BackupFiles, TheNameOfferedNeverReplacesAFile) {
  std::set<wxString> taken;
  const auto exists = [&taken](const wxString& name) { return taken.count(name) > 0; };
  // A free name is offered unchanged. Once it is taken, the date argument goes before the
  // extension, then -2, -3 and on until a name is free; a name without an extension takes the date
  // at its end.
  EXPECT_EQ(ProposedBackupName("smsback.txt", "2026-12-14", exists), "smsback.txt");
  taken = {"smsback.txt"};
  EXPECT_EQ(ProposedBackupName("smsback.txt", "2026-12-14", exists), "smsback-2026-12-14.txt");
  taken = {"smsback.txt", "smsback-2026-12-14.txt", "smsback-2026-12-14-2.txt"};
  EXPECT_EQ(ProposedBackupName("smsback.txt", "2026-12-14", exists), "smsback-2026-12-14-3.txt");
  taken = {"backup"};
  EXPECT_EQ(ProposedBackupName("backup", "2026-12-14", exists), "backup-2026-12-14");
}

TEST(BackupFiles, AChosenFileIsOneShellWord) {
  // A file in the working folder is named by its own name, single-quoted when it holds a blank or
  // an apostrophe. Anywhere else, a subfolder included, the full path is used, quoted only when it
  // needs it.
  EXPECT_EQ(BackupFileWord("/work/smsback.txt", "/work"), "smsback.txt");
  EXPECT_EQ(BackupFileWord("/work/my back.txt", "/work"), "'my back.txt'");
  EXPECT_EQ(BackupFileWord("/work/it's.txt", "/work"), "'it'\\''s.txt'");
  EXPECT_EQ(BackupFileWord("/elsewhere/smsback.txt", "/work"), "/elsewhere/smsback.txt");
  EXPECT_EQ(BackupFileWord("/work/sub/a b.txt", "/work"), "'/work/sub/a b.txt'");
  EXPECT_EQ(BackupFileWord("/w$x/a.txt", "/work"), "'/w$x/a.txt'");
}

// Counted on files the real tool wrote.
TEST(BackupFiles, WhatABackupHolds) {
  const std::string data = PHONEDATA_DIR;
  BackupContents sms = SmsBackupContents(data + "/sms.smsbackup");
  EXPECT_TRUE(sms.readable);
  EXPECT_FALSE(sms.empty);
  EXPECT_EQ(sms.words, "8 messages") << "linked parts count as one message";
  // The 8-bit and the Unicode phone backup must give the same counts.
  for (const char* form : {"/phone-8bit.backup", "/phone-unicode.backup"}) {
    const BackupContents phone = PhoneBackupContents(data + form);
    EXPECT_TRUE(phone.readable) << form;
    EXPECT_EQ(phone.words, "6 contacts, 5 calendar entries, 4 to-do entries") << form;
  }
  // Each reader refuses the other's file, and a missing one.
  sms = SmsBackupContents(data + "/phone-8bit.backup");
  EXPECT_FALSE(sms.readable);
  // A refused file still gets words, so the page has something to show.
  EXPECT_FALSE(sms.words.empty());
  EXPECT_FALSE(PhoneBackupContents(data + "/sms.smsbackup").readable);
  EXPECT_FALSE(SmsBackupContents(data + "/missing").readable);
  // Counted gives the zero text for 0 and otherwise formats the count into the pattern; the caller
  // chooses singular or plural.
  EXPECT_EQ(Counted(1, "no contacts", "%zu contact"), "1 contact");
  EXPECT_EQ(Counted(12, "no contacts", "%zu contacts"), "12 contacts");
  EXPECT_EQ(Counted(0, "no contacts", "%zu contacts"), "no contacts");
}

// What the tool writes for a phone that gave nothing, or where every
// question was answered no: its comments, or its header alone.
TEST(BackupFiles, AnEmptyBackupIsReadAsEmpty) {
  const std::string dir = ::testing::TempDir();
  const std::string sms = dir + "/empty-sms.txt", phone = dir + "/empty-phone.txt";
  // The SMS file holds only comment lines and a blank line ended by line feeds. The phone file
  // below uses CR LF and has a [Backup] header and a checksum, but no entries.
  FILE* out = std::fopen(sms.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs(
      "; This file format was designed for Gammu and is compatible with Gammu+\n"
      "; See <http://www.gammu.org> for more info\n; Saved 20261214T064010 (Mon Dec 14 06:40:10 2026)\n\n",
      out);
  std::fclose(out);
  out = std::fopen(phone.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs(
      "; This file format was designed for Gammu and is compatible with Gammu+\r\n"
      "; See <http://www.gammu.org> for more info\r\n[Backup]\r\nIMEI = \"999999999999999\"\r\n"
      "Phone = \"Gammu Dummy (unknown) 1.42.0\"\r\nCreator = \"Gammu 1.42.0\"\r\nDateTime = 20261214T064011Z\r\n"
      "Format = 1.05\r\n\r\n[Checksum]\r\nMD5=8d56a028dc977c40fb2b17d8740706fb\r\n",
      out);
  std::fclose(out);
  // Both files count as readable and empty, and the words name what is missing.
  const BackupContents noMessages = SmsBackupContents(sms);
  EXPECT_TRUE(noMessages.readable);
  EXPECT_TRUE(noMessages.empty);
  EXPECT_EQ(noMessages.words, "no messages");
  const BackupContents noData = PhoneBackupContents(phone);
  EXPECT_TRUE(noData.readable) << noData.words;
  EXPECT_TRUE(noData.empty);
  EXPECT_EQ(noData.words, "no contacts, calendar entries or to-do entries");
}

// A stored message keeps the last state flag given: a ticked Sent wins, a
// cleared one gives way to a chosen Read or Unread.
TEST(SaveWords, SentAndUnsentAgainstReadAndUnread) {
  struct Case {
    const char* sent;
    const char* read;
    const char* tail;
  };
  // When Sent is ticked, its flag is written after the read flag, and when cleared, before it, so
  // the last flag is Sent only when ticked.
  const Case cases[] = {
      {kUnsentFlag, " ", " -unsent   < sms.txt"},
      {kSentFlag, " ", "  -sent  < sms.txt"},
      {kUnsentFlag, " -read ", " -unsent  -read  < sms.txt"},
      {kSentFlag, " -unread ", " -unread  -sent  < sms.txt"},
  };
  for (const Case& c : cases) {
    SmsOptions options;
    options.sent = c.sent;
    options.read = c.read;
    const wxString words = SaveWords(options, "123");
    EXPECT_TRUE(words.StartsWith(" --savesms TEXT -sender 123")) << words;
    EXPECT_TRUE(words.EndsWith(c.tail)) << words;
  }
  EXPECT_EQ(SmsOptions().sent, kUnsentFlag) << "Sent starts cleared";
}

TEST(ReadAnyDrawing, EveryKindOfPictureTheToolDraws) {
  LogoDrawing drawing;
  // Each of the four first-line names is accepted with the same width-and-height form.
  for (const char* first : {"Picture", "Startup logo", "Operator logo", "Caller logo"}) {
    EXPECT_TRUE(ReadAnyDrawing(std::string(first) + ", width 2, height 1\n##\n", drawing)) << first;
    EXPECT_EQ(drawing.width, 2);
  }
  // The tool's error lines, empty text, a first line broken before its size, and a drawing one row
  // short are all refused and leave no pixels.
  for (const char* text : {"File format not supported by Gammu.\n", "Can not open specified file.\n", "",
                           "x\n, width 2, height 1\n##\n", "Picture, width 2, height 2\n##\n"}) {
    EXPECT_FALSE(ReadAnyDrawing(text, drawing)) << text;
    EXPECT_TRUE(drawing.black.empty());
  }
}

}  // namespace
}  // namespace quorvel
