// "CG18": the tax paid, one record per settled tax due with its ticket.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg18(const ServiceRequest &request, ServiceContext &context)
{
    return TaxRecordsAnswer(context, request, true);
}

} // namespace vpt::sandbox
