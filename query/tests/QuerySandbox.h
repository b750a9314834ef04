#pragma once
// The query windows against a sandbox started for the test: the sandbox's
// day and the client's clock both stand on 15 March 2025, the dealer is
// logged in at the sandbox's hall, and declarations are filed through the
// message layer as the declaration windows file them.
#include "QueryWindows.h"

#include "sandbox/e2e/SandboxFlow.h"

class QuerySandbox : public SandboxFlow {
protected:
    QStringList sandboxOptions() const override { return {QStringLiteral("--today"), QStringLiteral("2025-03-15")}; }
    void SetUp() override;
    void TearDown() override;

    // Pays the vehicle's tax due by deduction (CG36).
    void Pay(const QString &vin);
    // A refund of the paid new-car filing of `vin`.
    void FileRefund(const QString &vin, const vpt::DeclarationForm &filed);
    // An exempt filing of a vehicle whose exemption is on record.
    void FileExempt(const QString &vin);

    std::unique_ptr<QMainWindow> host_;
};
