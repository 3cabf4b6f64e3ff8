/*
 * Records which files below a folder are read, using inotify access events. The constructor
 * watches the folder and every subfolder that exists at that moment, mapping each watch descriptor
 * to the subfolder's relative path. Read then drains the queued events into a set of relative file
 * names. Folders created later are not watched.
 */
#include "support/file_read_watch.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

namespace fs = std::filesystem;

FileReadWatch::FileReadWatch(const fs::path& directory)
{
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) {
        ADD_FAILURE() << "inotify_init1: " << std::strerror(errno);
        return;
    }
    auto watch = [&](const fs::path& folder, const std::string& relative) {
        const int wd = inotify_add_watch(descriptor_, folder.c_str(), IN_ACCESS | IN_ONLYDIR);
        if (wd < 0) {
            ADD_FAILURE() << "inotify_add_watch " << folder << ": " << std::strerror(errno);
            return;
        }
        // The relative path keeps a trailing slash, so Read can append the file name directly:
        // "a/b/" plus "c.fbx".
        folders_[wd] = relative;
    };
    watch(directory, "");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_directory()) watch(entry.path(), fs::relative(entry.path(), directory).generic_string() + "/");
    }
}

FileReadWatch::~FileReadWatch()
{
    if (descriptor_ >= 0) close(descriptor_);
}

std::set<std::string> FileReadWatch::Read()
{
    std::set<std::string> read;
    if (descriptor_ < 0) return read;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(descriptor_, buffer, sizeof(buffer));
        // The descriptor is non-blocking, so an empty queue ends the loop rather than waiting.
        if (length <= 0) break;  // EAGAIN: nothing more queued
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if ((event->mask & IN_Q_OVERFLOW) != 0) ADD_FAILURE() << "reads were lost: the event queue overflowed";
            // Events for folders themselves, and events with no name, are skipped; the set merges
            // repeated reads of one file.
            if ((event->mask & IN_ISDIR) == 0 && event->len > 0) {
                const auto folder = folders_.find(event->wd);
                if (folder != folders_.end()) read.insert(folder->second + event->name);
            }
            // Each event takes its header plus len bytes of padded name.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return read;
}

}  // namespace testing_support
