// Opening the host's file and finishing: when the file is left alone, what
// is saved, and what the user is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_support.h"
#include "jw/Command.h"
#include "jw/Platform.h"
#include "support/TestSupport.h"

using command_test::HostFile;
using command_test::Opened;
using jw::FinishStatus;
using jw::OpenStatus;

namespace {

class CommandOpen : public jwtest::ScratchDirTest {};

TEST_F(CommandOpen, WhatCannotBeOpenedIsNamed) {
  std::filesystem::create_directory(dir_ / "folder");
  struct Case {
    const char* name;
    std::filesystem::path path;
    OpenStatus status;
    const char* says;
  } cases[] = {
      {"missing", dir_ / "JWC_TEMP.TXT", OpenStatus::Missing, "no exchange file "},
      {"a folder", dir_ / "folder", OpenStatus::NotAFile, " is not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jw::Command cmd("probe");
    EXPECT_EQ(cmd.Open(c.path.u16string()), c.status);
    const std::string message = cmd.Explain(c.status);
    EXPECT_EQ(message.rfind("probe: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find(c.path.string()), std::string::npos) << message;
    EXPECT_EQ(cmd.Report(c.status), 1);
    // Nothing to answer: Finish writes nothing, not even a file that was not there.
    EXPECT_EQ(cmd.Finish(), FinishStatus::NotOpened);
    cmd.Draw().Line(0, 0, 1, 1);
    EXPECT_EQ(cmd.Finish(), FinishStatus::NotOpened);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"folder"});
}

TEST_F(CommandOpen, OpenArmsTheAttributeCommands) {
  // The file's last layer group and layer are 2 and 5: without S_Init the
  // same values would count as sent already.
  Opened o(dir_, HostFile());
  o.cmd.UseCurrentLayer();
  EXPECT_EQ(jwtest::CrLfLines(o.cmd.Data().AnswerBytes()), (std::vector<std::string>{"lg2", "ly5"}));
  EXPECT_EQ(o.cmd.Report(OpenStatus::Ok), 0);
  EXPECT_EQ(o.cmd.Explain(OpenStatus::Ok), "");
}

TEST_F(CommandOpen, OpeningAgainStartsAfresh) {
  Opened o(dir_, HostFile("0 0 1 0\r\n"));
  ASSERT_TRUE(o.cmd.Draw().Line(0, 0, 5, 5));
  EXPECT_EQ(o.cmd.Open(o.path.u16string()), OpenStatus::Ok);
  EXPECT_EQ(o.cmd.Drawn(), 0);
  EXPECT_EQ(o.cmd.Data().EntN, 1);
  EXPECT_EQ(o.cmd.Data().t_MemN, 0);
}

TEST_F(CommandOpen, NothingDrawnLeavesTheFileAlone) {
  // Paper size: Open has already put "bz" in the answer, which alone must
  // not make one. Nor do attribute commands, nor a drawing that was dropped.
  const std::string host = HostFile("bz\r\n0 0 1 0\r\n");
  Opened o(dir_, host);
  ASSERT_EQ(o.cmd.Data().t_MemN, 1);
  o.cmd.UseCurrentLayer();
  o.cmd.UseCurrentTextStyle();
  EXPECT_FALSE(o.cmd.With(o.cmd.Data().EntLine[0].att).Line(1, 1, 1, 1));
  EXPECT_EQ(o.cmd.Finish(), FinishStatus::Unchanged);
  EXPECT_EQ(jwtest::ReadBytes(o.path), host);
  EXPECT_EQ(o.cmd.Explain(FinishStatus::Unchanged), "");
  EXPECT_EQ(o.cmd.Report(FinishStatus::Unchanged), 0);
}

TEST_F(CommandOpen, TheAnswerIsWhatTheSameCallsWrite) {
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {
      {"UTF-8, real size", HostFile("0 0 1 0\r\n")},
      {"UTF-8, paper size", HostFile("bz\r\n0 0 1 0\r\n")},
      {"ANSI code page", "lg1\r\nly3\r\nlc2\r\n0 0 1 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jwtest::ScratchDir dir;
    Opened o(dir, c.host);
    const jw::TJwwEntAttr att{0, 7, 9, 4, 1, 0, 2};
    ASSERT_TRUE(o.cmd.With(att).Line(0, 0, 10, 0));
    ASSERT_TRUE(o.cmd.Draw().Text(0, 0, 5, 1, 0, u"\u5BF8\u6CD5"));
    EXPECT_EQ(o.cmd.Finish(), FinishStatus::Saved);

    jw::TJGdata& g = o.reference;
    g.S_LGrp(7), g.S_Lay(9), g.S_Col(4, 0), g.S_Ltp(1, 0), g.S_Wid(0), g.S_Attr(2);
    g.S_Line(0, 0, 10, 0);
    g.S_Text(0, 0, 5, 1, 0, u"\u5BF8\u6CD5");
    // Finishing gives the host its own layer group and layer back.
    g.S_LGrp(g.CurLGrp), g.S_Lay(g.CurLay);
    EXPECT_EQ(jwtest::ReadBytes(o.path), g.AnswerBytes());
    // And the host takes it as meant: the line and the text, nothing else.
    const command_test::ReadBack back(o.cmd.Data(), &c.host);
    EXPECT_TRUE(back.report.Clean()) << back.findings;
    EXPECT_EQ(back.report.Count(jw::AnswerKind::Line), 1);
    EXPECT_EQ(back.report.Count(jw::AnswerKind::Text), 1);
    EXPECT_EQ(back.entities, 2);
    const std::vector<std::string> lines = jwtest::CrLfLines(g.AnswerBytes());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "lg" + std::to_string(g.CurLGrp));
    EXPECT_EQ(o.cmd.Explain(FinishStatus::Saved), "");
    EXPECT_EQ(o.cmd.Report(FinishStatus::Saved), 0);
  }
}

TEST_F(CommandOpen, AnAnswerThatCannotBeWrittenIsAFailure) {
  Opened o(dir_, HostFile());
  ASSERT_TRUE(o.cmd.Draw().Line(0, 0, 1, 0));
  // The host's file gave way to a folder of the same name.
  std::filesystem::remove(o.path);
  std::filesystem::create_directory(o.path);
  EXPECT_EQ(o.cmd.Finish(), FinishStatus::WriteFailed);
  const std::string message = o.cmd.Explain(FinishStatus::WriteFailed);
  EXPECT_NE(message.find("cannot write the answer"), std::string::npos) << message;
  EXPECT_EQ(o.cmd.Report(FinishStatus::WriteFailed), 1);
  EXPECT_TRUE(std::filesystem::is_directory(o.path));
}

TEST_F(CommandOpen, AFailedObjectWritesNothing) {
  const std::string host = HostFile("0 0 1 0\r\n");
  Opened o(dir_, host);
  ASSERT_TRUE(o.cmd.Draw().Line(0, 0, 1, 0));
  // The Escape hook throwing in a bulk send fails the object.
  jw::SetEscapeHook([]() -> bool { throw 1; });
  o.cmd.Data().S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  jw::SetEscapeHook(nullptr);
  ASSERT_TRUE(o.cmd.Data().Failed());
  EXPECT_FALSE(o.cmd.Draw().Line(0, 0, 2, 0));
  EXPECT_EQ(o.cmd.Drawn(), 1);
  EXPECT_EQ(o.cmd.Finish(), FinishStatus::Failed);
  EXPECT_EQ(jwtest::ReadBytes(o.path), host);
  const std::string message = o.cmd.Explain(FinishStatus::Failed);
  EXPECT_NE(message.find("Escape hook"), std::string::npos) << message;
  EXPECT_EQ(o.cmd.Report(FinishStatus::Failed), 1);
}

}  // namespace
