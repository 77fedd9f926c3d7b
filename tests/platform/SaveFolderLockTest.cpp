#include "platform/SaveFolderLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::test {
namespace {

namespace fs = std::filesystem;

class SaveFolderLockTest : public testing::Test {
protected:
    SaveFolderLockTest() {
        std::string pattern = (fs::temp_directory_path() / "swerve-lock-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~SaveFolderLockTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
};

TEST_F(SaveFolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    const std::string folder = root + "/save/nested";
    {
        SaveFolderLock first(folder);
        ASSERT_TRUE(first.IsHeld()) << first.Failure();
        EXPECT_TRUE(first.Failure().empty());
        SaveFolderLock second(folder);
        EXPECT_EQ(second.GetState(), SaveFolderLock::State::InUse);
        EXPECT_NE(second.Failure().find("process " + std::to_string(getpid())), std::string::npos)
            << second.Failure();
        SaveFolderLock elsewhere(root + "/other");
        EXPECT_TRUE(elsewhere.IsHeld()) << "another folder is free";
    }
    SaveFolderLock again(folder);
    EXPECT_TRUE(again.IsHeld()) << again.Failure();
}

// The lock belongs to the process: another process is refused while it lives and gets the folder the
// moment it ends, however it ends.
TEST_F(SaveFolderLockTest, AnotherProcessIsRefusedAndAKilledHolderLeavesTheFolderFree) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveFolderLock held(root);
        const char state = held.IsHeld() ? 'h' : 'x';
        if (write(ready[1], &state, 1) != 1) {
            _exit(1);
        }
        pause();
        _exit(0);
    }
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    ASSERT_EQ(state, 'h');
    {
        SaveFolderLock refused(root);
        EXPECT_EQ(refused.GetState(), SaveFolderLock::State::InUse);
        EXPECT_NE(refused.Failure().find("process " + std::to_string(child)), std::string::npos)
            << refused.Failure();
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    SaveFolderLock after(root);
    EXPECT_TRUE(after.IsHeld()) << after.Failure();
}

}
}
