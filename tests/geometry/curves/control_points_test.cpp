/*
 * Tests control-point records and helpers. A B-spline point record holds a leading 32-bit value, a
 * position and the out and in handles; point vectors are read after a count and fail on short or
 * impossible data before anything is sized; shared points keep an attachment that a read replaces.
 * Further tests cover the handle rule along neighbouring chords, what copies do with handles and
 * attachments, and visitor dispatch for each point kind. F32, Le32 and Cat build the expected
 * bytes by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "geometry/curves/control_points.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sized up front: GCC 12 at -O3 takes growing inserts for writes past a fresh buffer.
Bytes F32(std::initializer_list<float> values) {
  Bytes out(values.size() * 4);
  uint8_t* at = out.data();
  for (float v : values) {
    std::memcpy(at, &v, 4);
    at += 4;
  }
  return out;
}

// Little-endian: the lowest byte comes first.
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A B-spline point record written out by hand: the constant, position, out and in handles.
const Bytes kPointRecord = {
    0x01, 0x00, 0x00, 0x00,                                      // 1
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // 1, 2, 3
    0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0.5, 0, 0
    0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x00,  // -0.5, -1, 0
};

// Counts announcements, so a test can show whether a read or rule notified anyone.
struct CountingControl : MediaControl {
  int calls = 0;
  void OnChanged(MediaControl*) override { ++calls; }
};

TEST(BSplinePointRecord, ReadsTheHandWrittenBytes) {
  ArchiveReader reader(kPointRecord.data(), kPointRecord.size());
  // An empty holder: the read has to create the point.
  DS_SafePtr<DX_BSplinePnt> holder(nullptr);
  ReadBSplinePoint(reader.Archive(), holder);
  // ASSERT stops the test before the dereferences below if the read left the holder empty.
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->value, D3DXVECTOR3(1, 2, 3));
  // The snapshot matches the value read, so a read also resets undo.
  EXPECT_EQ(holder->undo.Snapshot(), D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(holder->outHandle.value, D3DXVECTOR3(0.5f, 0, 0));
  EXPECT_EQ(holder->inHandle.value, D3DXVECTOR3(-0.5f, -1, 0));
  EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
}

TEST(BSplinePointRecord, WritesTheSameBytes) {
  DX_BSplinePnt point(1, 2);
  point.value.z = 3;
  point.outHandle.value = D3DXVECTOR3(0.5f, 0, 0);
  point.inHandle.value = D3DXVECTOR3(-0.5f, -1, 0);
  auto writer = std::make_unique<DS_IOF_ByteWriter>();
  DS_IOF_ByteWriter* bytes = writer.get();
  DS_IOF_Archive ar(std::move(writer));
  WriteBSplinePoint(ar, point);
  EXPECT_EQ(bytes->Bytes(), kPointRecord);
}

TEST(BSplinePointRecord, LeadingValueIsIgnoredAndReadingIsSilent) {
  Bytes record = kPointRecord;
  // Changing the leading value must not change what is read.
  record[0] = 7;
  ArchiveReader reader(record.data(), record.size());
  DS_SafePtr<DX_BSplinePnt> holder(new DX_BSplinePnt(9, 9));
  DX_BSplinePnt* same = holder.Get();
  CountingControl watcher;
  holder->AddControl(&watcher);
  holder->outHandle.AddControl(&watcher);
  ReadBSplinePoint(reader.Archive(), holder);
  EXPECT_EQ(holder.Get(), same);  // read into the point already held
  EXPECT_EQ(holder->value, D3DXVECTOR3(1, 2, 3));
  // The read announces nothing to the point or to its handles.
  EXPECT_EQ(watcher.calls, 0);
  holder->RemoveControl(&watcher);
  holder->outHandle.RemoveControl(&watcher);
}

TEST(BSplinePointVector, CountsAndShortData) {
  const Bytes two = Cat({Le32(2), kPointRecord, kPointRecord});
  {
    ArchiveReader reader(two.data(), two.size());
    std::vector<DS_SafePtr<ZQI_CornerBSplinePnt>> points;
    points.emplace_back(new ZQI_CornerBSplinePnt());
    ReadBSplinePointVector(reader.Archive(), points);
    ASSERT_EQ(points.size(), 2u);  // the old point was dropped
    // Each record gets a point of its own rather than one shared object.
    EXPECT_NE(points[0].Get(), points[1].Get());
    EXPECT_EQ(points[1]->inHandle.value, D3DXVECTOR3(-0.5f, -1, 0));
  }
  // Each case must throw DS_Error: the records run out, the count is more than any buffer can
  // hold, or the last record is one byte short.
  const Bytes cases[] = {
      Cat({Le32(3), kPointRecord, kPointRecord}),                         // one record missing
      Cat({Le32(0xFFFFFFFFu)}),                                           // a count no data can hold
      Cat({Le32(1), Bytes(kPointRecord.begin(), kPointRecord.end() - 1)}),  // one byte short
  };
  for (const Bytes& bytes : cases) {
    ArchiveReader reader(bytes.data(), bytes.size());
    std::vector<DS_SafePtr<DX_BSplinePnt>> points;
    EXPECT_THROW(ReadBSplinePointVector(reader.Archive(), points), DS_Error);
  }
}

TEST(SmartPointPosition, ReadGivesAFreshAttachment) {
  const Bytes bytes = F32({4, 5, 6});
  ArchiveReader reader(bytes.data(), bytes.size());
  DX_SmartPnt point;
  DX_SmartPnt copy(point);
  // Copying shares one attachment, so two holders count it.
  EXPECT_EQ(copy.attachment.UseCount(), 2);
  ReadSmartPointPosition(reader.Archive(), copy);
  EXPECT_EQ(copy.value, D3DXVECTOR3(4, 5, 6));
  // The read gives copy an attachment of its own, dropping point's count back to 1.
  EXPECT_EQ(copy.attachment.UseCount(), 1);
  EXPECT_EQ(point.attachment.UseCount(), 1);
}

// Two shared points written out by hand: the count, then x, y, z of each.
const Bytes kTwoSmartPoints = Cat({Le32(2), F32({1, 2, 3}), F32({-4, 0.5f, 0})});

TEST(SmartPointVector, ReadsAndWritesTheHandWrittenBytes) {
  ArchiveReader reader(kTwoSmartPoints.data(), kTwoSmartPoints.size());
  std::vector<DS_SafePtr<DX_SmartPnt>> points;
  DS_SafePtr<DX_SmartPnt> old(new DX_SmartPnt(D3DXVECTOR3(9, 9, 9)));
  points.push_back(old);
  reader.Archive().ReadSmartPntVector(points);
  EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
  EXPECT_EQ(old.UseCount(), 1);  // the vector let go of the old point
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->value, D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(points[0]->undo.Snapshot(), D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(points[1]->value, D3DXVECTOR3(-4, 0.5f, 0));
  EXPECT_EQ(points[0]->attachment.UseCount(), 1);  // an attachment of its own
  EXPECT_EQ(points[1]->attachment.UseCount(), 1);

  auto writer = std::make_unique<DS_IOF_ByteWriter>();
  DS_IOF_ByteWriter* bytes = writer.get();
  DS_IOF_Archive ar(std::move(writer));
  ar.WriteSmartPntVector(points);
  EXPECT_EQ(bytes->Bytes(), kTwoSmartPoints);

  const Bytes none = Le32(0);
  ArchiveReader empty(none.data(), none.size());
  // A zero count clears the vector.
  empty.Archive().ReadSmartPntVector(points);
  EXPECT_TRUE(points.empty());
}

TEST(SmartPointVector, ShortDataAndHostileCountsFailBeforeAllocating) {
  // Cut at every byte: every shorter read fails cleanly.
  for (size_t cut = 0; cut < kTwoSmartPoints.size(); ++cut) {
    // Every cut ends before the data does; at cut 0 even the count cannot be read.
    ArchiveReader reader(kTwoSmartPoints.data(), cut);
    std::vector<DS_SafePtr<DX_SmartPnt>> points;
    EXPECT_THROW(reader.Archive().ReadSmartPntVector(points), DS_Error) << "cut at " << cut;
  }
  // Counts the bytes left cannot hold, 12 bytes a point: nothing is sized from them.
  const Bytes cases[] = {
      Cat({Le32(0xFFFFFFFFu), F32({1, 2, 3})}),
      Cat({Le32(2), F32({1, 2, 3}), F32({4, 5})}),  // 20 bytes for 24
      Cat({Le32(0x40000000u)}),
  };
  for (const Bytes& bytes : cases) {
    ArchiveReader reader(bytes.data(), bytes.size());
    std::vector<DS_SafePtr<DX_SmartPnt>> points;
    EXPECT_THROW(reader.Archive().ReadSmartPntVector(points), DS_Error);
    // Zero capacity shows the count was checked against the bytes left before anything was
    // reserved.
    EXPECT_EQ(points.capacity(), 0u);
  }
}

TEST(HandleRule, HandlesFollowTheChords) {
  DX_BSplinePnt a(0, 0), b(3, 0), c(3, 3);
  // With no previous point the in handle is zero.
  ApplyHandleRule(a, nullptr);
  EXPECT_EQ(a.inHandle.value, D3DXVECTOR3(0, 0, 0));
  CountingControl watcher;
  a.outHandle.AddControl(&watcher);
  ApplyHandleRule(b, &a);
  // b's in handle is -0.33 times the chord from a to b, which is (3,0,0); a's out handle becomes
  // its negation, announced once and snapshotted.
  EXPECT_EQ(b.inHandle.value, D3DXVECTOR3(3, 0, 0) * -0.33f);
  EXPECT_EQ(a.outHandle.value, -b.inHandle.value);
  EXPECT_EQ(watcher.calls, 1);
  EXPECT_EQ(a.outHandle.undo.Snapshot(), a.outHandle.value);
  ApplyHandleRule(c, &b);
  EXPECT_EQ(c.inHandle.value, D3DXVECTOR3(0, 3, 0) * -0.33f);
  // Applying the rule at c sets b's out handle to the negation of b's in handle, so it follows the
  // a to b chord, not c's.
  EXPECT_EQ(b.outHandle.value, D3DXVECTOR3(3, 0, 0) * 0.33f);
  a.outHandle.RemoveControl(&watcher);
}

TEST(ControlPoints, CopiesAndVisitors) {
  DX_BSplinePnt source(1, 2);
  source.outHandle.value = D3DXVECTOR3(5, 5, 5);
  const DX_BSplinePnt copy(source);
  EXPECT_EQ(copy.value, source.value);
  EXPECT_EQ(copy.outHandle.value, D3DXVECTOR3(0, 0, 0));  // a copy has zero handles
  // The copy shares the source's attachment.
  EXPECT_EQ(copy.attachment.Get(), source.attachment.Get());
  // CopyOf keeps the handles that the plain copy constructor sets to zero.
  std::unique_ptr<ZQI_CornerBSplinePnt> corner(ZQI_CornerBSplinePnt::CopyOf(source));
  EXPECT_EQ(corner->outHandle.value, D3DXVECTOR3(5, 5, 5));
  struct Visitor : ControlPointVisitor {
    int which = 0;
    void VisitCornerBSplinePoint(ZQI_CornerBSplinePnt&) override { which = 1; }
    void VisitBSplinePoint(DX_BSplinePnt&) override { which = 2; }
    void VisitSmartPoint(DX_SmartPnt&) override { which = 3; }
  } visitor;
  DX_SmartPnt plain;
  struct Case {
    DX_SmartPnt* point;
    int which;
  };
  for (const Case& c : {Case{corner.get(), 1}, Case{&source, 2}, Case{&plain, 3}}) {
    // Accept reaches the visit method for the point's dynamic type through a DX_SmartPnt pointer.
    c.point->Accept(visitor);
    EXPECT_EQ(visitor.which, c.which);
  }
}

}  // namespace
