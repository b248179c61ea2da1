#include "base/kept_load.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace corvane;
using namespace corvane::cli;

namespace {

class KeptLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("corvane-kept-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "corvane.toml").string();
        write(3);
    }
    void TearDown() override {
        release_kept_load();
        std::filesystem::remove_all(dir_);
    }
    void write(int workers) {
        std::ofstream(path_, std::ios::trunc)
            << "[server]\nworkers = " << workers
            << "\n[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n";
    }
    std::filesystem::path dir_;
    std::string path_;
};

// The command finishes the reading start-up made: the file is not read
// again (here it is gone by then), and only once.
TEST_F(KeptLoad, CommandFinishesTheStartUpReadingOnce) {
    const config::Config* read = read_and_keep(path_);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->server.workers, 3u);
    std::filesystem::remove(path_);

    config::LoadResult loaded = load_once(path_, true);
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(loaded.value().server.workers, 3u);

    EXPECT_FALSE(load_once(path_, true)) << "a second load reads the file, which is gone";
}

// A reading kept for another path, or let go, is not used.
TEST_F(KeptLoad, OtherPathOrReleasedReadsTheFile) {
    ASSERT_NE(read_and_keep(path_), nullptr);
    EXPECT_FALSE(load_once((dir_ / "other.toml").string(), false));

    ASSERT_NE(read_and_keep(path_), nullptr);
    release_kept_load();
    write(5);
    config::LoadResult loaded = load_once(path_, false);
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(loaded.value().server.workers, 5u);
}

// A failed start-up reading is kept too: the command reports that reading's
// error without reading the file again.
TEST_F(KeptLoad, FailedReadingIsReportedFromTheKeptOutcome) {
    std::ofstream(path_, std::ios::trunc) << "[server\n";
    EXPECT_EQ(read_and_keep(path_), nullptr);
    write(2);
    EXPECT_FALSE(load_once(path_, false));
}

}  // namespace
