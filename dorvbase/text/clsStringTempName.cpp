// clsStringTempName.cpp
// Unique temporary file names: the MD5 digest of the local time, the process clock, a
// process-wide counter and bytes from the system's random source.
#include "dorvbase/text/clsString.h"

#include <atomic>
#include <ctime>
#include <random>

#include "dorvbase/values/clsDateTime.h"

namespace dorvbase {

clsString clsString::TempFileName(const clsString& ext) {
    // Set once, at the first call, then one value per call in every thread.
    static std::atomic<std::uint64_t> counter{static_cast<std::uint64_t>(std::clock())};
    const std::uint64_t count = counter.fetch_add(1) + 1;

    clsString seed = clsDateTime::GetNow().GetDateTime();
    seed += clsString(static_cast<std::int64_t>(std::clock()), 10, 0);
    seed += clsString(count, 10, 0);
    // Time and counter alone can be guessed, and two processes started together share them;
    // 128 bits from the system's random source make every name its own.
    std::random_device entropy;
    for (int i = 0; i < 4; ++i) seed += clsString(static_cast<std::uint64_t>(entropy()), 16, 8);

    clsString name = seed.GetMD5(false);
    name += ".";
    name += ext;
    return name;
}

}  // namespace dorvbase
