#pragma once
// The number of particle records alive in the process, which bounds how many a project can
// make: every spawn is checked against it before any record is built.
#include <cstdint>

// Counts itself in and out with the record it is a member of.
class LiveParticleToken {
public:
    LiveParticleToken() { ++count_; }
    LiveParticleToken(const LiveParticleToken&) { ++count_; }
    LiveParticleToken& operator=(const LiveParticleToken&) { return *this; }
    ~LiveParticleToken() { --count_; }

    static int64_t Count() { return count_; }

private:
    // The engine runs on the drawing thread only.
    static inline int64_t count_ = 0;
};
