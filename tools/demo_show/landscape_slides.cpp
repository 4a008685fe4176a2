// The opening and closing slides over the shipped background picture: different fade timings,
// and the last one stays (mode 1).
#include "demo_show/demo_slides.h"

namespace {

const DemoSlideRegistration kOpening("00-landscape", [] { return MakeDemoSlide(1.0f, 6.0f, 1.0f, 0); });
const DemoSlideRegistration kSecond("01-landscape", [] { return MakeDemoSlide(2.0f, 4.0f, 0.5f, 0); });
const DemoSlideRegistration kClosing("99-landscape", [] { return MakeDemoSlide(0.5f, 3.0f, 2.0f, 1); });

}  // namespace
