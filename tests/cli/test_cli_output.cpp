// Tests of zezi-cli's outputs: text written to a pipe in; the bytes read from it, in order, checked.
#include "cli/CliOutput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zezi {

namespace {

// Both ends of a pipe whose reads do not wait.
class Pipe {
public:
    Pipe() {
        EXPECT_EQ(::pipe2(fds_, O_NONBLOCK), 0);
        ::fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20);
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int WriteEnd() const { return fds_[1]; }
    // What the pipe holds now.
    std::string Drain() const {
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }

private:
    int fds_[2] = {-1, -1};
};

} // namespace

// Standard output holds its text back until it is flushed or something is written to standard
// error, which is written at once: both in one pipe keep the order they were written in.
TEST(CliOutput, HeldBytesComeBeforeTheTiedOutputsAndLargeWritesKeepTheirPlace) {
    Pipe pipe;
    const std::string large(20000, 'L');
    {
        CDescriptorOutput out(pipe.WriteEnd(), true);
        CDescriptorOutput err(pipe.WriteEnd(), false, &out);
        out << "line" << '\n';
        EXPECT_EQ(pipe.Drain(), "");
        err << "message\n";
        EXPECT_EQ(pipe.Drain(), "line\nmessage\n");
        out << "a" << large << "b";
        EXPECT_EQ(pipe.Drain(), "a" + large);
        EXPECT_TRUE(out.Flush());
        EXPECT_EQ(pipe.Drain(), "b");
        out << "kept";
    }
    EXPECT_EQ(pipe.Drain(), "kept"); // written when the output goes away
}

// A descriptor that cannot be written fails the flush, also after text was held back, and stays
// failed.
TEST(CliOutput, AFailedWriteFailsEveryLaterFlush) {
    const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    for (const bool buffered : {true, false}) {
        CDescriptorOutput out(readOnly, buffered);
        out << "bytes";
        EXPECT_FALSE(out.Flush()) << buffered;
        out << "more";
        EXPECT_FALSE(out.Flush()) << buffered;
    }
    ::close(readOnly);
    CStringOutput kept;
    kept << "text" << '\n';
    EXPECT_TRUE(kept.Flush());
    EXPECT_EQ(kept.Text(), "text\n");
}

} // namespace zezi
