#pragma once
// Folders of this program's own for the tool's answers and the files it
// reads: personal data (messages, contacts) and settings pass through them,
// so nobody else may look in, and they never outlive the program. No
// widgets here.
#include <memory>
#include <string>

namespace quorvel {

class EndingDuties;
class RemovedIfEnded;

class PrivateFolder {
 public:
  // Makes `quorvel-PURPOSE-PID-XXXXXX` in `base` (the system's temporary
  // folder when empty), mode 0700, removed with everything in it when this
  // goes and when the program is told to end (SIGTERM, SIGHUP, SIGINT). The
  // PID in the name and a lock held on a file inside tell a later run that
  // the folder's run is over (RemoveStale) when the program could not remove
  // it (SIGKILL, a crash, a power cut). `ending` outlives it.
  PrivateFolder(EndingDuties& ending, const std::string& purpose, std::string base = {});
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Whether the folder exists; when not, Error() is why (an errno) and
  // nothing was written anywhere.
  bool Made() const { return !path_.empty(); }
  int Error() const { return error_; }
  // Why, in the system's words ("No such file or directory").
  std::string ErrorText() const;
  const std::string& Path() const { return path_; }
  // Where it was to be made.
  const std::string& Base() const { return base_; }
  // A file in it; empty when the folder was not made, so that nothing is
  // ever written beside it by mistake.
  std::string File(const std::string& name) const { return path_.empty() ? std::string() : path_ + "/" + name; }

  // While one lives, files and folders made by this program and by what it
  // starts get no permission for anyone but the user (mode 0600 and 0700):
  // the tool writes its answers with the mode its umask gives.
  class Writing {
   public:
    Writing();
    ~Writing();
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

   private:
    unsigned saved_;
  };

  // Removes the private folders in `base` (the system's temporary folder
  // when empty) that belong to this user and to a run that has ended;
  // returns how many went. Called once at start.
  static std::size_t RemoveStale(std::string base = {});

  // The system's temporary folder, as the program makes its folders in it.
  static std::string TempBase();
  // The same for folders whose files the tool reads or writes: the tool
  // picks a file's format by an extension found anywhere in its path, so
  // where the temporary folder's path holds a dot, /tmp.
  static std::string PlainTempBase();

 private:
  std::string base_;
  std::string path_;
  int error_ = 0;
  int lock_ = -1;
  std::unique_ptr<RemovedIfEnded> removal_;
};

}  // namespace quorvel
