// One message on a sequenced-packet socket between the program, the trial process and its
// children: a fixed head, a file's name after it, and open file descriptors passed along with it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Longer names are cut to this; no model path the game names comes near it.
constexpr size_t kMaxTrialFileName = 4096;

// True when the message went whole.
bool SendTrialMessage(int socket, const void* head, size_t headSize, const std::string& name, const int* descriptors,
                      size_t descriptorCount);

// Receives one message, its head filled and its descriptors set (-1 where none came; they are
// closed on exec). 1 for a whole message of exactly `descriptorCount` descriptors, 0 at the end of
// the socket, -1 for anything else (whose descriptors are closed).
int ReceiveTrialMessage(int socket, void* head, size_t headSize, std::string& name, int* descriptors,
                        size_t descriptorCount);
