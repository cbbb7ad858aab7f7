/*
 * Draws lines and checks the resulting pixels, then checks the triangles of a line directly. The
 * drawing tests follow one path: set the screen, add a line with AddLine(), change its fields
 * through the returned pointer, call Frame(), and read the pixels of the image. Changes to the
 * line have to come before Frame(), as the image is a finished picture. The last two tests skip
 * drawing and call AppendLine() to look at the mesh it produces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/render/geometry.h"
#include "engine/render/line_renderer.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using render_test::PrintTo;

using engine::LineRenderer;
using engine::Vec3;

// Projects p onto the line through a and b and clamps to the segment, so points past an end
// measure to that end: for p (5, 1) and a segment (-4, 0) to (4, 0), t is 72 / 64, clamped to 1,
// and the distance is that to (4, 0). The floor of 1e-12 avoids dividing by zero when both ends
// coincide, as in repeated_points; t is then 0.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float t = std::clamp(Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-12f), 0.0f, 1.0f);
  return Vec2::Distance(p, a + ab * t);
}

// The smallest distance to any segment, or the largest float if there is none. loop adds the
// closing segment and needs at least one point.
float DistanceToPolyline(Vec2 p, const std::vector<Vec3>& pts, bool loop) {
  float d = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, DistanceToSegment(p, pts[i].xy(), pts[i + 1].xy()));
  if (loop) d = std::min(d, DistanceToSegment(p, pts.back().xy(), pts.front().xy()));
  return d;
}

class Lines : public RenderScene {
 protected:
  LineRenderer* AddLine(std::vector<Vec3> pts, float width, Color color = Color(1, 0, 0, 1)) {
    auto* l = Object("Line")->AddComponent<LineRenderer>();
    l->positions = std::move(pts);
    l->SetWidth(width);
    l->SetColor(color);
    return l;
  }
};

struct ShapeCase {
  const char* name;
  std::vector<Vec3> points;
  float width;
  bool loop;
};

class LineCoverage : public Lines, public ::testing::WithParamInterface<ShapeCase> {};

// With round caps and round joins, a line covers exactly the points within half its width of the
// polyline; a pixel of margin either way for the edges.
TEST_P(LineCoverage, CoversThePointsWithinHalfItsWidth) {
  const ShapeCase& c = GetParam();
  Screen(120, 120, 6);  // 10 px per unit
  auto* line = AddLine(c.points, c.width);
  line->numCapVertices = 6;
  line->loop = c.loop;
  Image img = Frame();
  // In world units, 1.2 pixels here. For thin_horizontal, half width 0.2, pixels closer than 0.08
  // must be red and those beyond 0.32 black; between them nothing is checked.
  const float margin = 0.12f;
  int covered = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float d = DistanceToPolyline(PixelCentre(img, x, y), c.points, c.loop);
      if (d < c.width / 2 - margin) {
        ++covered;
        ASSERT_TRUE(Near(img.At(x, y), kRed)) << "uncovered pixel " << x << "," << y << " at distance " << d;
      } else if (d > c.width / 2 + margin) {
        ASSERT_TRUE(Near(img.At(x, y), kBlack)) << "stray pixel " << x << "," << y << " at distance " << d;
      }
    }
  // Without this, a line too thin for the margin would pass with no red pixel required.
  EXPECT_GT(covered, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineCoverage,
    ::testing::Values(ShapeCase{"thin_horizontal", {{-4, 0}, {4, 0}}, 0.4f, false},
                      ShapeCase{"thick_diagonal", {{-4, -3}, {3, 4}}, 1.5f, false},
                      ShapeCase{"right_angle", {{-4, -3}, {2, -3}, {2, 4}}, 1.2f, false},
                      ShapeCase{"sharp_bounce", {{-4, 3}, {0, -3}, {1.5f, 3}}, 1.0f, false},
                      ShapeCase{"turns_back", {{-4, 0}, {3, 0}, {-2, 0.2f}}, 0.8f, false},
                      ShapeCase{"zigzag", {{-5, 0}, {-3, 2}, {-1, 0}, {1, 2}, {3, 0}, {5, 2}}, 0.6f, false},
                      ShapeCase{"repeated_points", {{-3, 0}, {-3, 0}, {0, 2}, {0, 2}, {3, 0}}, 0.8f, false},
                      ShapeCase{"closed_square", {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, 0.8f, true}),
    [](const auto& test) { return std::string(test.param.name); });

struct EndCase {
  const char* name;
  int capVertices;
  bool coversBeyondEnd;
};

class LineEnds : public Lines, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LineEnds, FlatEndsStopAtTheEndPointsRoundOnesReachHalfAWidthFurther) {
  Screen(100, 100, 5);
  // Half the width is 1, so round ends reach x = 3 and flat ones stop at 2. The point (2.6, 0) is
  // 0.6 from the end and tells them apart; (2.6, 0.9) is about 1.08 away, outside a round end but
  // inside a square one.
  AddLine({{-2, 0}, {2, 0}}, 2)->numCapVertices = GetParam().capVertices;
  Image img = Frame();
  EXPECT_TRUE(Near(AtWorld(img, {-1.8f, 0}), kRed));
  EXPECT_TRUE(Near(AtWorld(img, {1.8f, 0.8f}), kRed));
  EXPECT_EQ(Near(AtWorld(img, {-2.6f, 0}), kRed), GetParam().coversBeyondEnd);
  EXPECT_EQ(Near(AtWorld(img, {2.6f, 0}), kRed), GetParam().coversBeyondEnd);
  EXPECT_TRUE(Near(AtWorld(img, {2.6f, 0.9f}), kBlack));  // a round end, not a square one
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEnds,
                         ::testing::Values(EndCase{"flat", 0, false}, EndCase{"round", 5, true}),
                         [](const auto& test) { return std::string(test.param.name); });

struct TranslucentCase {
  const char* name;
  std::vector<Vec3> points;
};

class TranslucentLine : public Lines, public ::testing::WithParamInterface<TranslucentCase> {};

// A see-through arm must not show a deeper shade where its pieces overlap at a joint.
TEST_P(TranslucentLine, HasOneEvenShadeAcrossJoints) {
  Screen(100, 100, 5);
  auto* line = AddLine(GetParam().points, 1.2f, Color(1, 0, 0, 0.5f));
  line->numCapVertices = 4;
  Image img = Frame();
  int shaded = 0, doubled = 0;
  // Half-transparent red over black gives about 128, and a second layer over it about 191. Above
  // 120 therefore counts as shaded, above 140 as drawn twice.
  for (const Rgba8& p : img.pixels) {
    if (p.r > 120) ++shaded;
    if (p.r > 140) ++doubled;
  }
  EXPECT_GT(shaded, 100);
  // The software rasteriser snaps corners to whole pixels, which can fold a pixel or two of a
  // round join onto its neighbour; a join built from overlapping pieces doubles dozens.
  EXPECT_LE(doubled, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslucentLine,
    ::testing::Values(TranslucentCase{"right_angle", {{-3, -3}, {2, -3}, {2, 3}}},
                      TranslucentCase{"gentle_bends", {{-4, 0}, {-1, 1}, {2, 0}, {4, 2}}},
                      TranslucentCase{"wide_turn", {{-4, -2}, {0, 2}, {4, -2}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Lines, WidthAndColourChangeAlongTheLine) {
  Screen(100, 100, 5);
  auto* line = AddLine({{-4, 0}, {4, 0}}, 1);
  line->startWidth = 2;
  line->endWidth = 0.4f;
  line->startColor = Color(1, 0, 0, 1);
  line->endColor = Color(0, 0, 1, 1);
  Image img = Frame();
  // Counts the lit pixels in the column at x. Row y has its centre at world 5 - (y + 0.5) / 10, so
  // row 0 is at 4.95. Red and blue are added because the colour moves from one to the other along
  // the line.
  auto thickness = [&](float x) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
      Rgba8 p = AtWorld(img, {x, 5.0f - (static_cast<float>(y) + 0.5f) / 10.0f});
      if (p.r + p.b > 100) ++n;
    }
    return n;
  };
  EXPECT_NEAR(thickness(-3.9f), 20, 2);  // 2 units at 10 px per unit
  EXPECT_NEAR(thickness(0), 12, 2);
  EXPECT_NEAR(thickness(3.9f), 4, 2);
  Rgba8 start = AtWorld(img, {-3.9f, 0}), mid = AtWorld(img, {0, 0}), end = AtWorld(img, {3.9f, 0});
  EXPECT_GT(start.r, 240);
  EXPECT_LT(start.b, 15);
  EXPECT_NEAR(mid.r, 128, 8);
  EXPECT_NEAR(mid.b, 128, 8);
  EXPECT_GT(end.b, 240);
}

TEST_F(Lines, MaterialColourTintsTheLine) {
  Screen(40, 40, 2);
  auto* line = AddLine({{-1, 0}, {1, 0}}, 1, Color(1, 1, 1, 1));
  line->material.color = Color(0, 1, 0, 1);
  Image img = Frame();
  EXPECT_TRUE(Near(AtWorld(img, {0, 0}), kGreen));
}

TEST_F(Lines, LocalPointsFollowTheObject) {
  Screen(100, 100, 5);
  auto* line = AddLine({{0, 0}, {3, 0}}, 0.6f);
  // The points now count from the object: turned by 90 degrees and moved to (1, -2), the line runs
  // from (1, -2) up to (1, 1). The point (2, -1.7) is well off to its side.
  line->useWorldSpace = false;
  line->transform().SetPosition({1, -2, 0});
  line->transform().SetLocalRotation(90);  // the local x axis points up
  Image img = Frame();
  EXPECT_TRUE(Near(AtWorld(img, {1, -0.5f}), kRed));
  EXPECT_TRUE(Near(AtWorld(img, {1, 0.8f}), kRed));
  EXPECT_TRUE(Near(AtWorld(img, {2, -1.7f}), kBlack));
}

struct ScrollCase {
  float offset;
  Rgba8 atQuarter, atThreeQuarters;  // of the repeat that starts at x = 0
};

class LineTexture : public Lines, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(LineTexture, RepeatsAlongTheLineAndScrollsWithTheOffset) {
  Screen(100, 100, 5);
  // Left half white, right half blue: square, so one repeat is as long as the line is wide.
  WriteFile("Rope.svg", Svg(20, 20, Rect(0, 0, 10, 20, "#ffffff") + Rect(10, 0, 10, 20, "#0000ff")));
  auto* line = AddLine({{-3, 0}, {3, 0}}, 1, Color(1, 1, 1, 1));
  line->material.texture = "Rope";
  line->textureOffset = GetParam().offset;
  Image img = Frame();
  for (float x : {-2.0f, 0.0f, 1.0f}) {  // whole numbers of repeats from the start
    // Samples sit in the middle of each half of the picture, away from the edge where the colours
    // meet.
    EXPECT_TRUE(Near(AtWorld(img, {x + 0.25f, 0.2f}), GetParam().atQuarter, 12)) << x << " " << Str(AtWorld(img, {x + 0.25f, 0.2f}));
    EXPECT_TRUE(Near(AtWorld(img, {x + 0.75f, -0.2f}), GetParam().atThreeQuarters, 12)) << x;
  }
}

// Offsets count in repeats and wrap: half a repeat swaps the colours in either direction, and 3
// whole ones look like 0.
INSTANTIATE_TEST_SUITE_P(Cases, LineTexture,
                         ::testing::Values(ScrollCase{0, kWhite, kBlue}, ScrollCase{0.5f, kBlue, kWhite},
                                           ScrollCase{-0.5f, kBlue, kWhite}, ScrollCase{3, kWhite, kBlue}));

TEST_F(Lines, MissingTextureLeavesThePlainLine) {
  Screen(40, 40, 2);
  auto* line = AddLine({{-1, 0}, {1, 0}}, 1);
  line->material.texture = "Nowhere/Rope";
  Image img = Frame();
  EXPECT_TRUE(Near(AtWorld(img, {0, 0}), kRed));
}

// No point, one point, and one point given twice: none has a direction to build a width across.
TEST(LineGeometry, FewerThanTwoDistinctPointsDrawNothing) {
  for (const std::vector<engine::LinePoint>& pts :
       {std::vector<engine::LinePoint>{}, {{{1, 1}, 1, {}}}, {{{1, 1}, 1, {}}, {{1, 1}, 1, {}}}}) {
    engine::Mesh mesh;
    engine::AppendLine(mesh, pts, {});
    EXPECT_TRUE(mesh.indices.empty());
  }
}


// The window's renderer refuses a whole batch of triangles when one texture coordinate lies
// outside [0, 1], so a tiled line must keep every one inside, rounding included: lines of every
// length and joint, with dashes of awkward lengths and offsets.
TEST(LineGeometry, TiledLinesKeepEveryTextureCoordinateInsideThePicture) {
  // A fixed seed gives the same 400 lines on every run.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top 24 bits, which a float holds exactly, so the result is at least 0 and always
    // below 1. That keeps n between 2 and 5.
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int outside = 0;
  for (int line = 0; line < 400; ++line) {
    std::vector<engine::LinePoint> pts;
    const int n = 2 + static_cast<int>(next() * 4);
    for (int i = 0; i < n; ++i) pts.push_back({{next() * 540, next() * 960}, 8 + next() * 30, {}});
    engine::LineStyle style;
    style.textured = true;
    style.capVertices = 4;
    style.tileLength = 3 + next() * 40;
    // Between -3.5 and 3.5, so offsets of both signs and of several whole repeats are tried.
    style.textureOffset = (next() - 0.5f) * 7;
    engine::Mesh mesh;
    engine::AppendLine(mesh, pts, style);
    for (const engine::MeshVertex& v : mesh.vertices)
      outside += v.uv.x < 0 || v.uv.x > 1 || v.uv.y < 0 || v.uv.y > 1;
  }
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace render_test
