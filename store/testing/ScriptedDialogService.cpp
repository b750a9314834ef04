/*
 * Records each dialog call as an Entry in call order, with the text a user would have seen and the
 * widget meant to get focus afterwards. Confirmations are answered from the queue that answerNext
 * fills. install swaps a fresh instance into the dialog service registry and hands back a
 * reference, and messages, lastMessage and lastFocus read the recorded entries back for
 * assertions.
 */
#include "ScriptedDialogService.h"

namespace vpt {

ScriptedDialogService &ScriptedDialogService::install()
{
    auto service = std::make_unique<ScriptedDialogService>();
    ScriptedDialogService &ref = *service;
    // The reference is taken before the move, because after the move service no longer holds the
    // object.
    setDialogService(std::move(service));
    return ref;
}

void ScriptedDialogService::showInfo(const QString &text, QWidget *focusAfter)
{
    entries_.append({Kind::Info, text, focusAfter});
}

bool ScriptedDialogService::askConfirm(const QString &text)
{
    entries_.append({Kind::Confirm, text, nullptr});
    // Only a confirmation consumes a scripted answer, so queued answers line up with askConfirm
    // calls alone.
    return answers_.isEmpty() ? false : answers_.dequeue();
}

void ScriptedDialogService::showWait(const QString &text)
{
    entries_.append({Kind::Wait, text, nullptr});
    waitDepth_ = 1; // one wait window at most, however often it is asked for
}

void ScriptedDialogService::hideWait()
{
    entries_.append({Kind::HideWait, QString(), nullptr});
    waitDepth_ = 0;
}

QStringList ScriptedDialogService::messages() const
{
    QStringList texts;
    for (const Entry &e : entries_)
        if (e.kind == Kind::Info || e.kind == Kind::Confirm)
            texts << e.text;
    return texts;
}

QString ScriptedDialogService::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}

QWidget *ScriptedDialogService::lastFocus() const
{
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it)
        if (it->kind == Kind::Info)
            return it->focusAfter;
    return nullptr;
}

} // namespace vpt
