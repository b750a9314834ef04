// "CG32": the tax still due, one record per filed declaration not yet paid.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg32(const ServiceRequest &request, ServiceContext &context)
{
    return TaxRecordsAnswer(context, request, false);
}

} // namespace vpt::sandbox
