#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace vantrel::testing {

// The threads of this process, as the system counts them: the only way to see a detached
// thread (a reader, a periodic runner) end. Qt's pool threads are left out: Qt starts them for
// work of its own (converting a large image, say) and keeps them idle for half a minute.
inline std::size_t thread_count() {
    std::size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread that ended since the listing has no name to read.
        if (std::getline(comm, name) && name != "Thread (pooled)") ++count;
    }
    return count;
}

}  // namespace vantrel::testing
