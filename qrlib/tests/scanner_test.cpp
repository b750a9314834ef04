// The scanner reader driven through a pseudo-terminal pair: the test writes
// what a scanner would send into the master side, the library reads the
// slave side as its serial port.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "qrlib/Deduvovu.h"
#include "qrlib/src/bundle.h"
#include "qrlib/tests/readers.h"

namespace deduvovu {
namespace {

using testing::RandomBytes;
using testing::ReadFile;
using testing::WriteFile;

constexpr int kGuardMs = 10000;  // upper bound while waiting for an event; never a timing

class ScannerReader : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256];
    // The library reads the slave side of the pseudo-terminal as its serial port, and the test
    // writes into the master side.
    ASSERT_EQ(0, openpty(&master_, &slave_, name, nullptr, nullptr));
    // The [SCAN] section names the slave device as the port, at 9600 baud.
    WriteFile(dir_.File("EnCode.ini"), std::string("[SCAN]\nPort=") + name + "\nBaudrate=9600\n");
    // Uses an absolute path, so the reader finds the file whatever the current directory is.
    ASSERT_EQ(0, SetQrConFile(dir_.File("EnCode.ini").c_str()));
    ASSERT_EQ(0, pipe2(notify_, O_CLOEXEC));
    // The pipe's write end becomes the window handle the reader notifies, and the test reads
    // notifications from notify_[0].
    window_ = DEDUVOVU_WINDOW_FROM_FD(notify_[1]);
  }

  void TearDown() override {
    // Stops any reader before the descriptors it uses are closed. The result is ignored because a
    // test may already have stopped the reader.
    CloseRead();
    for (int fd : {master_, slave_, notify_[0], notify_[1]})
      if (fd >= 0) close(fd);
  }

  void Send(const std::string& bytes) {
    size_t done = 0;
    // Repeats until every byte is written, since write to the master side may accept fewer bytes
    // than requested.
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      ASSERT_GT(n, 0);
      done += static_cast<size_t>(n);
    }
  }

  std::optional<DeduvovuMessage> Notification(int waitMs = kGuardMs) {
    pollfd p{notify_[0], POLLIN, 0};
    // Returns nullopt if nothing arrives within waitMs or if only part of a message can be read.
    if (poll(&p, 1, waitMs) != 1) return std::nullopt;
    DeduvovuMessage m;
    if (read(notify_[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) return std::nullopt;
    return m;
  }

  void ExpectFiles(const std::string& dir, const std::string& text, const std::string& image,
                   const std::string& other) {
    for (const char* name : {"temp.txt", "temp.img", "temp.oth"})
      EXPECT_TRUE(std::filesystem::exists(dir + name)) << name;
    EXPECT_EQ(text, ReadFile(dir + "temp.txt"));
    EXPECT_EQ(image, ReadFile(dir + "temp.img"));
    EXPECT_EQ(other, ReadFile(dir + "temp.oth"));
  }

  testing::TempDir dir_;
  // -1 marks a descriptor that is already closed or never opened, so TearDown skips it.
  int master_ = -1, slave_ = -1;
  int notify_[2] = {-1, -1};
  HWND window_ = nullptr;
};

std::string Bundle(const std::string& a, const std::string& b, const std::string& c) {
  uint8_t trailer[kBundleTrailerSize];
  // Uses the library's own trailer writer, so these messages match what its packer produces.
  WriteBundleTrailer(static_cast<uint32_t>(a.size()), static_cast<uint32_t>(b.size()),
                     static_cast<uint32_t>(c.size()), trailer);
  return a + b + c + std::string(reinterpret_cast<char*>(trailer), sizeof trailer);
}

// How a received message divides, with the trailers spelt out byte by byte:
// third, second, first length (16-bit little-endian), any byte, 0xFF.
struct SplitCase {
  const char* name;
  std::string message;
  bool bundle;
  size_t text, image, other;
};

class MessageSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(MessageSplit, FollowsTheTrailer) {
  const SplitCase& c = GetParam();
  const MessageParts parts =
      SplitMessage(reinterpret_cast<const uint8_t*>(c.message.data()), c.message.size());
  EXPECT_EQ(c.bundle, parts.bundle);
  EXPECT_EQ(c.text, parts.text);
  EXPECT_EQ(c.image, parts.image);
  EXPECT_EQ(c.other, parts.other);
}

const std::string kTrailer312("\x02\x00\x01\x00\x03\x00N\xFF", 8);  // first 3, second 1, third 2

// "a\r\r" keeps two bytes because only the final carriage return goes. In ThreeParts the six data
// bytes divide 3 + 1 + 2. LengthsOneShort has 7 data bytes against lengths summing to 6, so all 15
// bytes stay text. HighLengthByte reads 2C 01 as 300. A message shorter than the 8-byte trailer is
// always plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageSplit,
    ::testing::Values(
        SplitCase{"PlainText", "plain text", false, 10, 0, 0},
        SplitCase{"CarriageReturnDropped", "plain\r", false, 5, 0, 0},
        SplitCase{"OnlyTheLastCarriageReturnDropped", "a\r\r", false, 2, 0, 0},
        SplitCase{"CarriageReturnAlone", "\r", false, 0, 0, 0},
        SplitCase{"ThreeParts", "abcdef" + kTrailer312, true, 3, 1, 2},
        SplitCase{"ThreePartsBeforeCarriageReturn", "abcdef" + kTrailer312 + "\r", true, 3, 1, 2},
        SplitCase{"ByteBeforeTheLastIsNotChecked", "abcdef" + std::string("\x02\x00\x01\x00\x03\x00?\xFF", 8),
                  true, 3, 1, 2},
        SplitCase{"LastByteOtherThan0xFF", "abcdef" + std::string("\x02\x00\x01\x00\x03\x00N\xFE", 8), false,
                  14, 0, 0},
        SplitCase{"LengthsOneShort", "abcdefg" + kTrailer312, false, 15, 0, 0},
        SplitCase{"HighLengthByte", std::string(300, 'x') + std::string("\x00\x00\x00\x00\x2C\x01N\xFF", 8), true,
                  300, 0, 0},
        SplitCase{"TrailerAlone", std::string("\x00\x00\x00\x00\x00\x00N\xFF", 8), true, 0, 0, 0},
        SplitCase{"SevenBytesAreTooShort", std::string("\x00\x00\x00\x00\x00N\xFF", 7), false, 7, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerReader, PlainTextLandsWholeInTheTextFile) {
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  Send("LFV2A21K5E3123456 车辆\r");
  const auto m = Notification();
  ASSERT_TRUE(m.has_value());
  // Each message produces one notification: DEDUVOVU_WM_KEYDOWN with wParam 0xFF and lParam 0.
  EXPECT_EQ(DEDUVOVU_WM_KEYDOWN, m->message);
  EXPECT_EQ(0xFFu, m->wParam);
  EXPECT_EQ(0, m->lParam);
  // The closing carriage return is not stored in the text file.
  ExpectFiles(dir_.path(), "LFV2A21K5E3123456 车辆", "", "");
}

TEST_F(ScannerReader, BundleIsSplitIntoThreeFilesAndTheNextMessageReplacesThem) {
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  const std::string text = "申报数据", image = RandomBytes(3000, 1), other = RandomBytes(17, 2);
  Send(Bundle(text, image, other) + "\r");
  ASSERT_TRUE(Notification().has_value());
  // The files are complete when the notification arrives.
  ExpectFiles(dir_.path(), text, image, other);

  // A message without a carriage return is delivered as well.
  Send(Bundle("", "", "only other"));  // no carriage return this time
  ASSERT_TRUE(Notification().has_value());
  ExpectFiles(dir_.path(), "", "", "only other");

  // The message ends in 'x' rather than 0xFF, so it is all text and the image and other files are
  // emptied.
  const std::string wrongLengths = Bundle("abc", "", "") + "x";  // not a bundle any more
  Send(wrongLengths);
  ASSERT_TRUE(Notification().has_value());
  ExpectFiles(dir_.path(), wrongLengths, "", "");
}

TEST_F(ScannerReader, MessageLongerThanTheBufferKeepsItsFirst6144Bytes) {
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  const std::string big = RandomBytes(10000, 3);
  Send(big);
  ASSERT_TRUE(Notification().has_value());
  // Only the first 6144 of the 10000 bytes are kept.
  ExpectFiles(dir_.path(), big.substr(0, 6144), "", "");
  // One message, one notification; the reader goes on working.
  Send("NEXT\r");
  ASSERT_TRUE(Notification().has_value());
  ExpectFiles(dir_.path(), "NEXT", "", "");
  EXPECT_EQ(0, CloseRead());
  // Nothing is pending after CloseRead, which shows that the 10000 bytes produced a single
  // notification.
  EXPECT_FALSE(Notification(0).has_value());
}

TEST_F(ScannerReader, OnlyOneReaderRuns) {
  testing::TempDir other;
  int otherPipe[2];
  ASSERT_EQ(0, pipe2(otherPipe, O_CLOEXEC));
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  // A second reader is refused while the first runs. Nothing reaches its directory or its pipe.
  EXPECT_EQ(1, InitRead(DEDUVOVU_WINDOW_FROM_FD(otherPipe[1]), other.path().c_str()));
  Send("STILL MINE\r");
  ASSERT_TRUE(Notification().has_value());
  ExpectFiles(dir_.path(), "STILL MINE", "", "");
  EXPECT_FALSE(std::filesystem::exists(other.File("temp.txt")));
  pollfd p{otherPipe[0], POLLIN, 0};
  EXPECT_EQ(0, poll(&p, 1, 0));
  close(otherPipe[0]);
  close(otherPipe[1]);
}

TEST_F(ScannerReader, CloseReadReportsWhetherAReaderRan) {
  // CloseRead returns 1 when no reader is running and 0 when it stopped one.
  EXPECT_EQ(1, CloseRead());
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  EXPECT_EQ(0, CloseRead());
  EXPECT_EQ(1, CloseRead());
  // The port is free again for a new reader.
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  Send("AGAIN\r");
  ASSERT_TRUE(Notification().has_value());
  ExpectFiles(dir_.path(), "AGAIN", "", "");
  EXPECT_EQ(0, CloseRead());
}

TEST_F(ScannerReader, UnopenablePortIsReportedOnStandardError) {
  WriteFile(dir_.File("EnCode.ini"), "[SCAN]\nPort=/nonexistent/tty\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(1, InitRead(window_, dir_.path().c_str()));
  // The message on standard error names the port path. No reader is left running afterwards.
  EXPECT_EQ("无法打开 /nonexistent/tty \n", ::testing::internal::GetCapturedStderr());
  EXPECT_EQ(1, CloseRead());
}

TEST_F(ScannerReader, RefusesAnOutputDirectoryLongerThanItsBuffer) {
  const std::string tooLong = "/" + std::string(255, 'd');
  // A 256-byte directory leaves no room for the terminator, so InitRead refuses it and starts no
  // reader.
  EXPECT_EQ(1, InitRead(window_, tooLong.c_str()));
  EXPECT_EQ(1, CloseRead());
}

TEST_F(ScannerReader, HostThatStoppedReadingDoesNotHurtTheReader) {
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  // Closes the only read end, so every notification the reader writes fails.
  close(notify_[0]);
  notify_[0] = -1;
  Send("NOBODY LISTENS\r");
  // Without a notification to wait for, wait for the file the message makes.
  for (int i = 0; i < kGuardMs / 10 && ReadFile(dir_.File("temp.txt")) != "NOBODY LISTENS"; ++i) usleep(10000);
  EXPECT_EQ("NOBODY LISTENS", ReadFile(dir_.File("temp.txt")));
  EXPECT_EQ(0, CloseRead());
}

TEST_F(ScannerReader, FullNotificationPipeNeverBlocksTheReader) {
  // Fill the pipe, then hand its (blocking) write end to the reader.
  ASSERT_EQ(0, fcntl(notify_[1], F_SETFL, O_NONBLOCK));
  const std::string chunk(4096, 'x');
  // Writes until the non-blocking pipe accepts no more bytes. Blocking mode is then restored so
  // the reader gets a full, blocking pipe.
  while (write(notify_[1], chunk.data(), chunk.size()) > 0) {
  }
  ASSERT_EQ(0, fcntl(notify_[1], F_SETFL, 0));
  ASSERT_EQ(0, InitRead(window_, dir_.path().c_str()));
  // Both messages are still written to temp.txt even though neither notification can be delivered.
  for (const std::string text : {"FIRST", "SECOND"}) {
    Send(text + "\r");
    for (int i = 0; i < kGuardMs / 10 && ReadFile(dir_.File("temp.txt")) != text; ++i) usleep(10000);
    EXPECT_EQ(text, ReadFile(dir_.File("temp.txt")));
  }
  EXPECT_EQ(0, CloseRead());  // would hang on a reader stuck in a write
}

TEST_F(ScannerReader, SocketWorksAsTheWindow) {
  int pair[2];
  // A stream socket's end serves as the window too, and each notification arrives as one whole
  // DeduvovuMessage.
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair));
  ASSERT_EQ(0, InitRead(DEDUVOVU_WINDOW_FROM_FD(pair[1]), dir_.path().c_str()));
  Send("OVER A SOCKET\r");
  pollfd p{pair[0], POLLIN, 0};
  ASSERT_EQ(1, poll(&p, 1, kGuardMs));
  DeduvovuMessage m{};
  ASSERT_EQ(static_cast<ssize_t>(sizeof m), read(pair[0], &m, sizeof m));
  EXPECT_EQ(DEDUVOVU_WM_KEYDOWN, m.message);
  EXPECT_EQ(0xFFu, m.wParam);
  ExpectFiles(dir_.path(), "OVER A SOCKET", "", "");
  EXPECT_EQ(0, CloseRead());
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
}  // namespace deduvovu
