#pragma once
// QR code pictures for the payment request (JPEG) and the certificate (PNG),
// Base64 encoded as the answers carry them.
#include <string>

namespace vpt::sandbox {

enum class PictureFormat { Jpeg, Png };

// The QR symbol of `content` (error correction M, four modules of quiet
// zone, `moduleSize` pixels per module), encoded and then Base64. Empty when
// the content does not fit a symbol.
std::string QrPictureBase64(const std::string &content, PictureFormat format, int moduleSize = 6);

} // namespace vpt::sandbox
