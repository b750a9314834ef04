#pragma once
// Tax-payment certificates: which declaration of a vehicle a certificate
// belongs to, the numbers on offer and the certificate's 2D-code picture.
#include "sandbox/Service.h"

#include <optional>
#include <string>
#include <vector>

namespace vpt::sandbox {

// The vehicle's filed (not refund) declaration with its tax due, hall and
// vehicle data, when the session's taxpayer filed it or bought the vehicle.
std::optional<Row> CertificateSubject(ServiceContext &context, const ServiceRequest &request, const std::string &clsbdh);

// The issued certificate number of the vehicle, empty when none is issued.
std::string IssuedCertificate(SandboxDb &db, const std::string &clsbdh);

// Three unused certificate numbers for the tax due `taxDueId`, the same ones
// each time until one is taken.
std::vector<std::string> OfferedNumbers(SandboxDb &db, const std::string &taxDueId);

// The certificate's 2D code (PNG, Base64): vehicle, taxpayer, amount, ticket
// and certificate number.
std::string CertificatePicture(Row &subject, const std::string &wszmhm);

} // namespace vpt::sandbox
