// Reading a large archive from memory, against a plain memcpy walk over the same bytes that
// knows the layout in advance. The ratio of the two is the cost of the archive's checked,
// typed reads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"

namespace {

constexpr int kRecords = 200000;
const zqi_string kName = u"ZQI_PtclSysNode";  // 15 units: the short length form

// One record: name, version, colour, float, int, bool, point, 64-bit id, float vector of 4.
const std::vector<std::uint8_t>& Archive()
{
    static const std::vector<std::uint8_t> bytes = [] {
        auto writer = std::make_unique<DS_IOF_ByteWriter>();
        DS_IOF_ByteWriter* out = writer.get();
        DS_IOF_Archive ar(std::move(writer));
        for (int i = 0; i < kRecords; ++i) {
            ar.WriteWString(kName);
            ar.WriteDword(3);
            ar.WriteDword(0xFF00FF00u + i);
            ar.WriteFloat(0.5f * i);
            ar.WriteInt(-i);
            ar.WriteBool(i & 1);
            ar.WritePoint(POINT{i, -i});
            ar.WriteUInt64(std::uint64_t(i) << 20);
            ar.WriteFloatVector({1.0f, 2.0f, 3.0f, float(i)});
        }
        return out->TakeBytes();
    }();
    return bytes;
}

// Runs readAll (which reads every record and returns a checksum) once per iteration.
template <class ReadAll>
void Measure(benchmark::State& state, ReadAll readAll)
{
    for (auto _ : state) benchmark::DoNotOptimize(readAll(Archive()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Archive().size()));
}

void BM_ArchiveRead(benchmark::State& state)
{
    zqi_string name;
    std::vector<float> values;
    Measure(state, [&](const std::vector<std::uint8_t>& bytes) {
        ArchiveReader reader(bytes.data(), bytes.size());
        DS_IOF_Archive& ar = reader.Archive();
        std::uint64_t sum = 0;
        for (int i = 0; i < kRecords; ++i) {
            ar.ReadWString(name);
            sum += ar.ReadDword() + ar.ReadDword();
            sum += static_cast<std::uint64_t>(ar.ReadFloat());
            sum += static_cast<std::uint32_t>(ar.ReadInt()) + ar.ReadBool();
            POINT p;
            ar.ReadPoint(p);
            sum += static_cast<std::uint32_t>(p.x) + ar.ReadUInt64();
            ar.ReadFloatVector(values);
            sum += name.size() + values.size();
        }
        return sum;
    });
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);

template <class T>
T Take(const std::uint8_t*& p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// The same values copied out with memcpy at known offsets: no checks, no virtual calls.
void BM_MemcpyBaseline(benchmark::State& state)
{
    zqi_string name;
    std::vector<float> values;
    Measure(state, [&](const std::vector<std::uint8_t>& bytes) {
        const std::uint8_t* p = bytes.data();
        std::uint64_t sum = 0;
        for (int i = 0; i < kRecords; ++i) {
            const std::uint8_t units = p[3];
            p += 4;
            name.resize(units);
            std::memcpy(name.data(), p, units * 2u);
            p += units * 2u;
            sum += Take<std::uint32_t>(p) + Take<std::uint32_t>(p);
            sum += static_cast<std::uint64_t>(Take<float>(p));
            sum += static_cast<std::uint32_t>(Take<std::int32_t>(p)) + (Take<std::uint8_t>(p) != 0);
            sum += static_cast<std::uint32_t>(Take<std::int32_t>(p));
            p += 4;
            sum += Take<std::uint64_t>(p);
            const auto count = Take<std::uint32_t>(p);
            values.resize(count);
            std::memcpy(values.data(), p, count * 4u);
            p += count * 4u;
            sum += name.size() + values.size();
        }
        return sum;
    });
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
