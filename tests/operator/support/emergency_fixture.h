#pragma once

// Emergency protocols written straight into the service's database, small enough to read in a test.

#include "test_service.h"

#include <QString>
#include <QVariant>

namespace velorine::testing {

struct QuestionSpec
{
    const char* key;
    const char* label;
    const char* type;
    bool required = false;
};

class EmergencyFixture
{
public:
    explicit EmergencyFixture(TestService& service)
        : m_service(service)
    {}

    qint64 addType(const QString& nom, const QVariant& description = {});
    qint64 addProtocol(qint64 centreId, qint64 typeId, const QString& nom);
    qint64 addQuestion(qint64 protocolId, const QuestionSpec& question, int order);
    qint64 addOption(qint64 questionId, const QString& value, const QString& label, int order);
    // A rule that always matches and sets the given values (absent ones are left out).
    qint64 addRule(qint64 protocolId, const QVariant& priority, const QVariant& delay = {},
                   const QString& message = {});
    // A rule that sets `priority` when the integer answer under `key` is at least `threshold`.
    qint64 addIntRule(qint64 protocolId, const QString& key, qint64 threshold, qint64 priority);

private:
    TestService& m_service;
};

} // namespace velorine::testing
