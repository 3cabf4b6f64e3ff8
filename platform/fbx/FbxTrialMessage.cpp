/*
 * Sends and receives one message as two parts, a fixed head and then a name, with open descriptors
 * in one SCM_RIGHTS block. The receiver returns 1 only when the head came whole, exactly the
 * expected count of descriptors arrived and nothing was cut; otherwise it closes what it received.
 */
#include "fbx/FbxTrialMessage.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Both control buffers are sized for at most this many descriptors in one message.
constexpr size_t kMaxDescriptors = 2;

}  // namespace

bool SendTrialMessage(int socket, const void* head, size_t headSize, const std::string& name, const int* descriptors,
                      size_t descriptorCount)
{
    // Cut to the size of the receiver's name buffer, so a long name does not set MSG_TRUNC there.
    const size_t nameLength = std::min(name.size(), kMaxTrialFileName);
    iovec parts[2] = {{const_cast<void*>(head), headSize}, {const_cast<char*>(name.data()), nameLength}};
    alignas(cmsghdr) char control[CMSG_SPACE(kMaxDescriptors * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    message.msg_control = control;
    // Sized by the real count, so the receiver can work the count out of cmsg_len.
    message.msg_controllen = CMSG_SPACE(descriptorCount * sizeof(int));
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(descriptorCount * sizeof(int));
    std::memcpy(CMSG_DATA(header), descriptors, descriptorCount * sizeof(int));
    ssize_t sent;
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE.
    while ((sent = sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {}
    return sent == static_cast<ssize_t>(headSize + nameLength);
}

int ReceiveTrialMessage(int socket, void* head, size_t headSize, std::string& name, int* descriptors,
                        size_t descriptorCount)
{
    char text[kMaxTrialFileName];
    iovec parts[2] = {{head, headSize}, {text, sizeof text}};
    alignas(cmsghdr) char control[CMSG_SPACE(kMaxDescriptors * sizeof(int))];
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    // MSG_CMSG_CLOEXEC marks each received descriptor close-on-exec.
    while ((got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {}
    // An error other than EINTR returns 0 as well, just as the end of the socket does.
    if (got <= 0) return 0;
    std::fill_n(descriptors, descriptorCount, -1);
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    const bool passed = header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS;
    // For one int this is CMSG_LEN(4) minus CMSG_LEN(0), which is 4 bytes, so a count of 1.
    const size_t count = passed ? (header->cmsg_len - CMSG_LEN(0)) / sizeof(int) : 0;
    if (count == descriptorCount) std::memcpy(descriptors, CMSG_DATA(header), count * sizeof(int));
    const bool whole = static_cast<size_t>(got) >= headSize && count == descriptorCount &&
                       (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
    if (!whole) {
        // Descriptors that came in a message of another shape are not left open.
        if (passed && count != descriptorCount) {
            int stray[kMaxDescriptors];
            std::memcpy(stray, CMSG_DATA(header), std::min(count, kMaxDescriptors) * sizeof(int));
            for (size_t i = 0; i < std::min(count, kMaxDescriptors); ++i) close(stray[i]);
        }
        for (size_t i = 0; i < descriptorCount; ++i)
            if (descriptors[i] >= 0) close(descriptors[i]);
        return -1;
    }
    // The name is whatever followed the head: with got equal to headSize plus 12, it holds 12
    // characters.
    name.assign(text, static_cast<size_t>(got) - headSize);
    return 1;
}
