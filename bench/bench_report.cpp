// The report: the targets first, each with its goal and its ratio in this run, then every case
// with its time per call and its ratios to the memcpy of its bytes, to one thread and to its peers.
#include "bench.h"

#include <cstdio>
#include <set>
#include <string>

namespace zlvbench {
namespace {

// Both stands for two separate comparisons, one on all threads and one on a single thread;
// PrintTargets prints a row for each.
enum class Threads { All, One, Both };
constexpr int kAnyBusy = -1;  // each load of busy application threads that was measured
// PrintTargets recognises this by comparing pointers, not text, so a row of the table must use
// kCopy itself; a literal "copy" could be taken for the name of an ordinary call.
const char* const kCopy = "copy";
const char* const kLarge = "2448x2048";

// One row can stand for several cases: Matches picks the cases, Beside builds the key of the
// reference for each, and the goal is applied to them one by one. The rows of kTargets fill these
// fields by position, so a change of order here has to be made there too.
struct Target {
    // Has to equal CaseKey::call exactly; a name that no case carries yields no row and no count
    // in the summary.
    const char* subject;
    const char* reference;  // a call of the table, kCopy, or nullptr: the subject itself on one thread
    const char* frame;      // nullptr: 2448x2048 and 640x480
    Threads threads;
    bool cold;
    int busy;
    double goal;  // the least ratio, the reference's time over the subject's for the same bytes
};

// The speed libzlv sets out to reach, as ratios within one run.
const Target kTargets[] = {
    // The main conversion of each family.
    {"Raw8ToBgr8", "OpenCV_BayerBG2BGR", kLarge, Threads::All, false, 0, 1.4},
    {"Raw8ToBgr8", kCopy, kLarge, Threads::All, false, 0, 0.5},
    {"Raw8ToBgr8", "OpenCV_BayerBG2BGR", kLarge, Threads::One, false, 0, 1.3},
    {"Rgb8ToMono8", "OpenCV_RGB2GRAY", nullptr, Threads::Both, false, 0, 1.4},
    {"Rgb8ToBgr8", "OpenCV_RGB2BGR", nullptr, Threads::Both, false, 0, 1.0},
    {"Yuv422ToBgr8", "OpenCV_YUV2BGR_UYVY", nullptr, Threads::Both, false, 0, 1.4},
    {"Mono12pToMono8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Mono12pToMono12", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Mono10pToMono8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Mono10pToMono10", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Mono16ToMono8", "OpenCV_ConvertTo16Uto8U_256", nullptr, Threads::One, false, 0, 1.4},
    {"Mono16ToMono8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Raw16Ex12ToBgr8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Raw16Ex12BEToBgr8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Raw12PackedToBgr8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Raw12pToBgr8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"Raw10pToBgr8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"CygmToBgr8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"CygmTransformToBgr8", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"CygmTransformToYuv422", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"CygmToBgr8_Bin", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"CygmTransformToBgr8_Bin", kCopy, nullptr, Threads::All, false, 0, 0.5},
    {"CygmToBgr8_3x3", "Raw8ToBgr8_3x3", nullptr, Threads::Both, false, 0, 0.8},
    {"CygmTransformToBgr8_3x3", "Raw8ToBgr8_3x3", nullptr, Threads::Both, false, 0, 0.8},
    // The front ends add only their checks to the kernels they share.
    {"KezYuv422ToBgr8", "Yuv422ToBgr8", kLarge, Threads::Both, false, 0, 0.95},
    {"KezMono16ToMono8", "Mono16ToMono8", kLarge, Threads::Both, false, 0, 0.95},
    {"KezRaw8ToBgr8", "Raw8ToBgr8", kLarge, Threads::Both, false, 0, 0.95},
    // A colour matrix costs at most 1.5 times the uncorrected demosaic, and still matches OpenCV's.
    {"Raw8ToBgr8_CC", "Raw8ToBgr8", kLarge, Threads::Both, false, 0, 1.0 / 1.5},
    {"Raw8ToBgr8_CC", "OpenCV_BayerBG2BGR", kLarge, Threads::All, false, 0, 1.0},
    {"Raw8ToBgr8_CC", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"Matrix_Raw8ToBgr8", "Raw8ToBgr8", kLarge, Threads::Both, false, 0, 1.0 / 1.5},
    {"Matrix_Raw16Ex12ToBgr16", "Raw16Ex12ToBgr12", kLarge, Threads::Both, false, 0, 1.0 / 1.5},
    // The long tail: hot against the nearest peer on all threads and on one, cold against a copy.
    {"Raw8ToBgra8", "OpenCV_BayerBG2BGRA", kLarge, Threads::All, false, 0, 1.4},
    {"Raw8ToBgra8", "OpenCV_BayerBG2BGRA", kLarge, Threads::One, false, 0, 2.0},
    {"Raw8ToBgra8", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"Raw8ToYuv422", kCopy, kLarge, Threads::Both, false, 0, 0.5},
    {"Raw8ToYuv422", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"Yuv422ToBgra8", "libyuv_UYVYToARGB", kLarge, Threads::All, false, 0, 3.0},
    {"Yuv422ToBgra8", "libyuv_UYVYToARGB", kLarge, Threads::One, false, 0, 1.0},
    {"Yuv422ToBgra8", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"Rgb8ToBgra8", "libyuv_RAWToARGB", kLarge, Threads::All, false, 0, 3.0},
    {"Rgb8ToBgra8", "libyuv_RAWToARGB", kLarge, Threads::One, false, 0, 1.0},
    {"Rgb8ToBgra8", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"Raw8ToBgr8_3x3", "OpenCV_BayerBG2BGR", kLarge, Threads::All, false, 0, 1.4},
    {"Raw8ToBgr8_3x3", "OpenCV_BayerBG2BGR", kLarge, Threads::One, false, 0, 2.0},
    {"Raw8ToBgr8_3x3", "OpenCV_BayerBG2BGR", "640x480", Threads::Both, false, 0, 1.4},
    {"Raw8ToBgr8_3x3", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"Raw8ToBgr8_IntJQRT_OneCall", "OpenCV_BayerBG2BGR_EA", kLarge, Threads::Both, false, 0, 1.0},
    {"Raw8ToBgr8_IntJQRT_OneCall", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"Raw12pToBgr8", "Raw8ToBgr8", kLarge, Threads::Both, false, 0, 0.8},
    {"Raw12pToBgr8", kCopy, kLarge, Threads::All, true, 0, 0.85},
    {"CygmToBgr8", "Raw8ToBgr8", kLarge, Threads::Both, false, 0, 0.7},
    {"CygmToBgr8", kCopy, kLarge, Threads::All, true, 0, 0.85},
    // Beside an application's own busy threads: never slower than one thread, nor than OpenCV.
    {"Raw8ToBgr8", nullptr, nullptr, Threads::All, false, kAnyBusy, 1.0},
    {"Raw8ToBgr8", "OpenCV_BayerBG2BGR", nullptr, Threads::All, false, kAnyBusy, 1.0},
    {"Yuv422ToBgr8", nullptr, nullptr, Threads::All, false, kAnyBusy, 1.0},
    {"Yuv422ToBgr8", "OpenCV_YUV2BGR_UYVY", nullptr, Threads::All, false, kAnyBusy, 1.0},
};

// A null result means not measured, for instance because a filter left the case out. The pointer
// refers into results and must not outlive that map.
const Measurement* Find(const Measurements& results, const CaseKey& key) {
    auto it = results.find(key.Name());
    return it == results.end() ? nullptr : &it->second;
}

bool Usable(const Measurement* m) { return m && m->error.empty() && m->median > 0.0; }

// The reference's time over the subject's, for the same number of bytes: above 1, the subject is faster.
double Ratio(const Measurement* subject, const Measurement* reference) {
    // Zero stands for "no ratio"; both callers test for a value <= 0 before they print.
    if (!Usable(subject) || !Usable(reference)) return 0.0;
    // Dividing throughputs allows for different byte counts. With equal bytes, 2 ms against a
    // reference of 3 ms gives 1.5; at equal times, 15 MB against 10 MB gives 1.5 too.
    return (subject->bytes / subject->median) / (reference->bytes / reference->median);
}

// A reference in the subject's setting; libyuv, which has no threads, is always on one.
CaseKey Beside(const Plan& plan, const CaseKey& subject, const std::string& call, bool oneThread) {
    CaseKey key = subject;
    key.call = call;
    auto it = plan.calls.find(call);
    key.oneThread = oneThread || (it != plan.calls.end() && it->second.library == Library::Libyuv);
    return key;
}

std::string CopyName(const Plan& plan, const std::string& call) {
    auto it = plan.calls.find(call);
    return it == plan.calls.end() ? std::string() : it->second.copy;
}

// Three significant digits, in µs below a millisecond and in ms above.
std::string Time(double seconds, double unit) {
    // The decimals follow the size: 2.714 prints as 2.71, 27.14 as 27.1 and 271.4 as 271.
    const double v = seconds / unit;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", v < 10 ? 2 : v < 100 ? 1 : 0, v);
    return text;
}

// "271 µs (265-290)": the median and the fastest and slowest repetitions.
std::string Timing(const Measurement& m) {
    // The median picks the unit for all three numbers, so that they can be compared: 0.9 ms with a
    // fastest of 0.85 ms and a slowest of 1.2 ms reads "900 µs (850-1200)".
    const double unit = m.median < 1e-3 ? 1e-6 : 1e-3;
    return Time(m.median, unit) + (unit < 1e-3 ? " µs (" : " ms (") + Time(m.fastest, unit) + "-" +
           Time(m.slowest, unit) + ")";
}

bool MainFrame(const std::string& frame) { return frame == kLarge || frame == "640x480"; }

bool Matches(const Target& t, const CaseKey& key) {
    // A row without a frame takes both main frames, and Threads::Both takes either thread setting.
    // The Rgb8ToBgr8 row can thus match four hot cases without busy threads: two frames, each on
    // one thread and on all.
    return key.call == t.subject && (t.frame ? key.frame == t.frame : MainFrame(key.frame)) &&
           (t.threads == Threads::Both || key.oneThread == (t.threads == Threads::One)) && key.cold == t.cold &&
           (t.busy == kAnyBusy ? key.busy > 0 : key.busy == t.busy);
}

void PrintTargets(const Plan& plan, const Measurements& results) {
    std::printf("Targets: libzlv's own goals, each a ratio measured in this run\n");
    std::printf("  %-7s %6s  %-8s %-48s %s\n", "goal", "ratio", "verdict", "case", "against");
    int met = 0, missed = 0, unmeasured = 0;
    // Holds the pairs of subject and reference already printed, so that a case listed in two
    // sections is not counted twice. The goal is not part of the pair: of two rows with the same
    // pair, the first one counts.
    std::set<std::string> done;
    for (const Target& t : kTargets) {
        for (const Section& section : plan.sections) {
            for (const CaseKey& key : section.cases) {
                if (!Matches(t, key)) continue;
                // Three kinds of reference: a null one means the same call on one thread, kCopy
                // the memcpy case that belongs to this call, and any other name is that call
                // itself. The last two keep the subject's thread setting, except that libyuv is
                // put on one thread.
                const CaseKey ref = t.reference == nullptr ? Beside(plan, key, key.call, true)
                                    : t.reference == kCopy ? Beside(plan, key, CopyName(plan, key.call), key.oneThread)
                                                           : Beside(plan, key, t.reference, key.oneThread);
                const Measurement* subject = Find(results, key);
                // The null test comes first, so an unmeasured subject is passed over without being
                // counted or marked as done.
                if (subject == nullptr || !done.insert(key.Name() + " " + ref.Name()).second) continue;
                std::string against = t.reference == nullptr ? "itself on one thread"
                                      : t.reference == kCopy ? "memcpy of the same bytes"
                                                             : std::string(t.reference);
                if (ref.oneThread && !key.oneThread && t.reference != nullptr) against += " (one thread)";
                const double ratio = Ratio(subject, Find(results, ref));
                char goal[16];
                std::snprintf(goal, sizeof goal, ">= %.2f", t.goal);
                // Reached when the subject has a result but its reference has none, or when either
                // of them failed.
                if (ratio <= 0.0) {
                    ++unmeasured;
                    std::printf("  %-7s %6s  %-8s %-48s %s\n", goal, "-", "not run", key.Name().c_str(),
                                against.c_str());
                    continue;
                }
                // The unrounded values are compared, while two decimals are printed. With a goal
                // of 1.0 / 1.5 = 0.6667, a ratio of 0.6660 prints as 0.67 beside ">= 0.67" and is
                // still MISSED.
                const bool ok = ratio >= t.goal;
                ++(ok ? met : missed);
                std::printf("  %-7s %6.2f  %-8s %-48s %s\n", goal, ratio, ok ? "met" : "MISSED", key.Name().c_str(),
                            against.c_str());
            }
        }
    }
    std::printf("  %d met, %d missed", met, missed);
    if (unmeasured) std::printf(", %d without a measured reference (filtered out, failed or not built in)", unmeasured);
    std::printf(". A missed target is a finding, not a failure: the run exits 0.\n");
}

void PrintSection(const Plan& plan, const Section& section, const Measurements& results) {
    bool any = false;
    // Looks for a result before the title is printed, so a filter leaves no empty tables behind.
    // The same test serves the passive results, which may cover fewer cases.
    for (const CaseKey& key : section.cases) any = any || Find(results, key);
    if (!any) return;
    std::printf("\n%s\n", section.title.c_str());
    std::printf("  %-48s %-28s %6s  %s\n", "case", "time per call (fastest-slowest)", "GB/s",
                "ratios: reference time / this case's");
    for (const CaseKey& key : section.cases) {
        const Measurement* m = Find(results, key);
        if (m == nullptr) continue;
        if (!m->error.empty()) {
            std::printf("  %-48s failed: %s\n", key.Name().c_str(), m->error.c_str());
            continue;
        }
        std::string ratios;
        // Captures this case's m and ratios by reference, so it is made anew for each case. A
        // reference without a usable measurement adds nothing to the line instead of a zero.
        auto add = [&](const std::string& label, const CaseKey& ref) {
            const double r = Ratio(m, Find(results, ref));
            if (r <= 0.0) return;
            char text[96];
            std::snprintf(text, sizeof text, "  %s %.2f", label.c_str(), r);
            ratios += text;
        };
        // at throws std::out_of_range for an unknown call, so a call that has results in a section
        // needs its entry in plan.calls.
        const CallInfo& info = plan.calls.at(key.call);
        if (!info.copy.empty()) add("memcpy", Beside(plan, key, info.copy, key.oneThread));
        // The gain from threading: 6.00 means that all threads together are six times as fast as
        // one. A one-thread case would be compared with itself, so it is left out.
        if (!key.oneThread) add("one-thread", Beside(plan, key, key.call, true));
        for (const std::string& peer : info.peers) add(peer, Beside(plan, key, peer, key.oneThread));
        // The bytes are per call and the median is in seconds: 20,000,000 bytes in 1 ms give 2e7 /
        // 1e-3 / 1e9 = 20 GB/s.
        std::printf("  %-48s %-28s %6.3g %s\n", key.Name().c_str(), Timing(*m).c_str(), m->bytes / m->median / 1e9,
                    ratios.c_str());
    }
}

}  // namespace

void PrintReport(const Plan& plan, const Measurements& results, const Measurements& passive, int allThreads) {
    std::printf("\n");
    // The targets are judged on the first process's results alone; the passive ones appear in the
    // tables further down.
    PrintTargets(plan, results);
    std::printf("\nDetails (all = %d threads, one = 1; GB/s = 10^9 bytes read + written per second)\n", allThreads);
    for (const Section& section : plan.sections) PrintSection(plan, section, results);
    if (passive.empty()) return;
    std::printf("\nUnder OMP_WAIT_POLICY=passive (a second process of this benchmark; ratios within that process)\n");
    // The first process's plan orders these tables too, and CaseKey::Name() ties it to the second
    // process's results, so both processes must build equal names for equal cases.
    for (const Section& section : plan.sections)
        if (section.passive) PrintSection(plan, section, passive);
}

}  // namespace zlvbench
