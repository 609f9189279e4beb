// Times a subject and its peer (the standard tool for the same job) in alternating
// batches of one benchmark run, so both see the same machine state, and reports the time
// per item of each and their ratio as counters: "ratio" below 1 means the subject is faster.
// MeasureAgainstPeer times the thread's processor time, so other work on a busy machine does
// not count; MeasureAgainstPeerWallTime times the clock on the wall.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

// Now is the clock, in seconds.
template <class Clock, class Subject, class Peer>
void MeasureAgainstPeerWith(benchmark::State& state, int64_t ItemsPerBatch, Clock now, Subject RunSubject,
                            Peer RunPeer) {
    double subjectSeconds = 0, peerSeconds = 0;
    bool peerFirst = false;
    for (auto _ : state) {
        const auto timed = [&now](auto& run) {
            const double start = now();
            run();
            return now() - start;
        };
        double subject, peer;
        // Alternating the order keeps caches warmed by one side from favouring the other.
        if (peerFirst) {
            peer = timed(RunPeer);
            subject = timed(RunSubject);
        } else {
            subject = timed(RunSubject);
            peer = timed(RunPeer);
        }
        peerFirst = !peerFirst;
        subjectSeconds += subject;
        peerSeconds += peer;
        state.SetIterationTime(subject);
    }
    const double items = double(state.iterations()) * double(ItemsPerBatch);
    state.SetItemsProcessed(int64_t(items));
    state.counters["subject_ns"] = subjectSeconds * 1e9 / items;
    state.counters["peer_ns"] = peerSeconds * 1e9 / items;
    state.counters["ratio"] = peerSeconds > 0 ? subjectSeconds / peerSeconds : 0;
}

template <class Subject, class Peer>
void MeasureAgainstPeer(benchmark::State& state, int64_t ItemsPerBatch, Subject RunSubject, Peer RunPeer) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    MeasureAgainstPeerWith(state, ItemsPerBatch, now, RunSubject, RunPeer);
}

// The same in wall time, for a peer that is a program of its own (whose processor time is
// not this thread's).
template <class Subject, class Peer>
void MeasureAgainstPeerWallTime(benchmark::State& state, int64_t ItemsPerBatch, Subject RunSubject,
                                Peer RunPeer) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    MeasureAgainstPeerWith(state, ItemsPerBatch, now, RunSubject, RunPeer);
}
