#pragma once

namespace vpt {

// The four declaration windows; each sends, reads and checks a little
// differently.
enum class DeclarationWindow { NewCar, Exempt, Refund, TwoDCode };

} // namespace vpt
