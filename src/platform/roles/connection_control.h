#pragma once
// Opening and closing the connection to the server.

namespace velko {

class ConnectionControl {
 public:
  virtual ~ConnectionControl() = default;
  virtual bool ConnectToServer(bool reconnect) = 0;
  virtual void Disconnect() = 0;
  virtual void ScheduleReconnect() = 0;
  virtual bool IsConnected() const = 0;
};

}  // namespace velko
