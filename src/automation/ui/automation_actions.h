#pragma once
// The frame's menu items and switch buttons of the automation, as actions
// the frame puts into its menus and button bar. They keep their check
// states in step with the trigger switch, the timer state and the bar.

#include <QObject>

#include "common/signal.h"

class QAction;

namespace velko {

class AliasBar;
class Automation;
class TimerDialog;
class TriggerDialog;

class AutomationActions : public QObject {
  Q_OBJECT
 public:
  AutomationActions(Automation& automation, AliasBar& bar, TriggerDialog& triggers, TimerDialog& timers,
                    QObject* parent = nullptr);

  // Save items and the timer dialog item are available only while connected.
  void setConnected(bool connected);
  // "ShowMacroWin" at start-up; it wins over the saved bar layout, so this
  // runs after the layout is restored.
  void applyStartVisibility();

  QAction* showAliasBar = nullptr;     // "捷命令列表 At &Left\tCtrl+L"
  QAction* addAlias = nullptr;         // "加入一条命令"
  QAction* loadAliases = nullptr;      // "从文件装入命令"
  QAction* saveAliases = nullptr;      // "保存命令到文件"
  QAction* triggerSettings = nullptr;  // "触发器设置(&T)\tCtrl+T"
  QAction* triggersEnabled = nullptr;  // "触发器有效(&T)\tCtrl+T"
  QAction* loadTriggers = nullptr;     // "从文件装入触发器"
  QAction* saveTriggers = nullptr;     // "保存触发器到文件"
  QAction* timerDialog = nullptr;      // "激活定时器(&R)\tCtrl+R"
  QAction* triggerSwitch = nullptr;    // the frame's trigger switch, "打开或者关闭触发器"
  QAction* timerSwitch = nullptr;      // the frame's timer switch, "打开或者关闭定时器"

 private:
  void syncTriggerSwitch(bool on);
  void syncTimerSwitch(bool running);

  Automation& m_automation;
  AliasBar& m_bar;
  Connection m_triggerSwitchChanges;
  Connection m_timerRunStates;
};

}  // namespace velko
