#pragma once
// The one message for an effect link that gives no effect: neither its module nor the
// project holds a source for it, or the source does not compile. Callers then draw nothing.
#include "player/resources/file_link_key.h"

// Writes one line naming the link to stderr, the first time for each link of the process.
// An empty link (no path, id 0) names no effect at all: a project that stores one chose to
// have none, and nothing is written.
void ReportEffectUnavailable(const FileLinkKey& link);
// Every link is reported again the next time, as in a fresh process (a test that counts the
// reports does not depend on which tests ran before it).
void ForgetReportedEffects();
