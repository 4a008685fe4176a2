// Stored shared-point vectors from arbitrary bytes, then walked as a path: a bad count or
// short data must end in DS_Error, never in a crash or a huge allocation, and the points
// read must write back as the bytes they came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "geometry/curves/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // no data is no source at all: reads leave their destinations
  // An exactly sized copy, so a read past the end is seen by the address sanitizer.
  std::vector<uint8_t> copy(data, data + size);
  ArchiveReader reader(copy.data(), copy.size());
  SmartPath<DX_SmartPnt> path;
  try {
    reader.Archive().ReadSmartPntVector(path.points);
  } catch (const DS_Error&) {
    return 0;
  }
  const size_t consumed = size - static_cast<size_t>(reader.Buffer().BytesLeft());
  auto writer = std::make_unique<DS_IOF_ByteWriter>();
  DS_IOF_ByteWriter* written = writer.get();
  DS_IOF_Archive ar(std::move(writer));
  ar.WriteSmartPntVector(path.points);
  if (written->Bytes().size() != consumed || std::memcmp(written->Bytes().data(), data, consumed) != 0) std::abort();

  for (int mode : {0, 1}) {
    path.mode.value = mode;
    path.Rebuild();
    D3DXVECTOR3 p(0.0f, 0.0f, 0.0f);
    for (float step : {0.5f, 1e3f, 3e38f}) {
      path.walker.travelled += step;
      path.MoveAlongPolyline(p);
    }
  }
  return 0;
}
