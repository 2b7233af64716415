// Worker processes: fork, a pipe each; a worker writes one record per file
// ([index][length][payload]), and the parent reads all pipes as data comes,
// so no worker waits on another.
#include "workers.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "source_file.h"

namespace cli {
namespace {

// ---- The payload of a record ----

// A diagnostic's severity word carries its follow-on mark.
constexpr uint32_t kFollowOnBit = 0x100;

// Builds a payload as a plain run of fields without tags or types. Reader must take them back in
// exactly the order they were written, so a change in one class or in Encode needs its match on
// the other side.
class Writer {
public:
    void U32(uint32_t v)
    {
        // Lowest byte first: 0x102 is written as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void I32(int v) { U32(static_cast<uint32_t>(v)); }
    void Str(const std::string &s)
    {
        // The length goes first, so the text may hold any bytes, zeros included.
        U32(static_cast<uint32_t>(s.size()));
        out_ += s;
    }
    void Diag(const lynerr::Diagnostic &d)
    {
        // Both fit in one word because the mark lies above the severity values: severity 1 with
        // the mark is 0x101.
        U32(static_cast<uint32_t>(d.severity) | (d.followOn ? kFollowOnBit : 0u));
        U32(d.code);
        Str(d.file);
        I32(d.line);
        I32(d.column);
        Str(d.text);
        U32(static_cast<uint32_t>(d.notes.size()));
        for (const lynerr::Diagnostic &n : d.notes)
            Diag(n);
    }
    std::string &Text() { return out_; }

private:
    std::string out_;
};

// Takes fields off a payload with bounds checks. A failed read gives 0 or an empty string and
// clears ok_, which is never set again, so a caller can read a whole group of fields and ask Ok()
// once at the end. It keeps a reference, so the string must outlive it and stay unchanged while it
// is read.
class Reader {
public:
    explicit Reader(const std::string &in) : in_(in) {}
    bool Ok() const { return ok_; }
    uint32_t U32()
    {
        if (at_ + 4 > in_.size()) {
            ok_ = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
        at_ += 4;
        return v;
    }
    int I32() { return static_cast<int>(U32()); }
    std::string Str()
    {
        uint32_t n = U32();
        if (!ok_ || at_ + n > in_.size()) {
            ok_ = false;
            return "";
        }
        std::string s = in_.substr(at_, n);
        at_ += n;
        return s;
    }
    lynerr::Diagnostic Diag(int depth = 0)
    {
        lynerr::Diagnostic d{};
        const uint32_t severity = U32();
        // The remainder keeps the value from 0 to 2, whatever the word holds.
        d.severity = static_cast<lynerr::Severity>((severity & ~kFollowOnBit) % 3);
        d.followOn = (severity & kFollowOnBit) != 0;
        d.code = U32();
        d.file = Str();
        d.line = I32();
        d.column = I32();
        d.text = Str();
        uint32_t notes = U32();
        // Notes are read one level deep, so a note must have none of its own for the fields to
        // stay in step. Testing ok_ stops a damaged count from running on through a payload that
        // has ended.
        for (uint32_t i = 0; ok_ && i < notes && depth == 0; ++i)
            d.notes.push_back(Diag(1));
        return d;
    }

private:
    const std::string &in_;
    size_t at_ = 0;
    bool ok_ = true;
};

// What the parent needs for the .dtl files.
void EncodeDocumentation(Writer &out, const FileResult &r)
{
    out.U32(static_cast<uint32_t>(r.documentation.size()));
    for (const DocumentationSection &s : r.documentation) {
        out.Str(s.file);
        out.I32(s.line);
        out.Str(s.text);
    }
    out.U32(static_cast<uint32_t>(r.files.size()));
    for (const std::string &file : r.files)
        out.Str(file);
}

void DecodeDocumentation(Reader &in, FileResult &r)
{
    // The count is read once, before the first test; if that read fails it is 0 and the loop does
    // not run.
    for (uint32_t i = 0, n = in.U32(); in.Ok() && i < n; ++i) {
        DocumentationSection s;
        s.file = in.Str();
        s.line = in.I32();
        s.text = in.Str();
        r.documentation.push_back(std::move(s));
    }
    for (uint32_t i = 0, n = in.U32(); in.Ok() && i < n; ++i)
        r.files.push_back(in.Str());
}

// Decode reads these fields in the same order; a field added here must be added there at the same
// place.
std::string Encode(const WorkerOutput &w)
{
    Writer out;
    const FileResult &r = w.result;
    out.Str(r.name);
    out.U32(r.failed ? 1 : 0);
    out.Str(r.failure);
    out.U32(static_cast<uint32_t>(r.diagnostics.All().size()));
    for (const lynerr::Diagnostic &d : r.diagnostics.All())
        out.Diag(d);
    out.Str(w.standardOutput);
    out.Str(w.dumps);
    // npos does not fit in 32 bits, so a flag tells whether there is a position, and 0 fills its
    // place when there is none.
    const bool graph = w.graphAt != std::string::npos;
    out.U32(graph ? 1 : 0);
    out.U32(graph ? static_cast<uint32_t>(w.graphAt) : 0);
    EncodeDocumentation(out, r);
    return std::move(out.Text());
}

// On false, w may be partly filled, so the caller must throw it away.
bool Decode(const std::string &payload, WorkerOutput &w)
{
    Reader in(payload);
    FileResult &r = w.result;
    r.name = in.Str();
    r.failed = in.U32() != 0;
    r.failure = in.Str();
    uint32_t count = in.U32();
    for (uint32_t i = 0; in.Ok() && i < count; ++i)
        r.diagnostics.Report(in.Diag());
    w.standardOutput = in.Str();
    w.dumps = in.Str();
    const bool graph = in.U32() != 0;
    // Read even when the flag is 0, to keep the following fields in step.
    const size_t graphAt = in.U32();
    w.graphAt = graph ? graphAt : std::string::npos;
    DecodeDocumentation(in, r);
    return in.Ok();
}

// ---- The worker's side ----

bool WriteAll(int fd, const std::string &data)
{
    size_t done = 0;
    // A write to a pipe may take only part of the data, so the rest is offered again from where it
    // stopped.
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A stream into memory, taken out as a string.
class MemoryStream {
public:
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryStream()
    {
        // Closing comes first, since fclose may still write to the buffer; the buffer then belongs
        // to the caller of open_memstream and has to be freed.
        if (file_)
            std::fclose(file_);
        std::free(data_);
    }
    // The stream holds the addresses of data_ and size_, so the object must stay where it was
    // made.
    MemoryStream(const MemoryStream &) = delete;
    MemoryStream &operator=(const MemoryStream &) = delete;
    FILE *file() const { return file_; }
    size_t Size()
    {
        // data_ and size_ are up to date only after a flush. The stream must exist here, since
        // fflush on null flushes every open output stream instead; Work tests file() beforehand.
        std::fflush(file_);
        return size_;
    }
    std::string Take()
    {
        std::fflush(file_);
        return std::string(data_ ? data_ : "", size_);
    }

private:
    char *data_ = nullptr;
    size_t size_ = 0;
    // Must stay declared after data_ and size_: members are initialised in this order, and their
    // initialisers would otherwise wipe what open_memstream stored.
    FILE *file_;
};

// The body of a worker process. It takes every step-th file from first on: with 3 workers, the
// second gets files 1, 4, 7. It never returns, and leaves by _exit so that the exit handlers and
// stream buffers inherited from the parent are not run or flushed a second time.
[[noreturn]] void Work(const Command &cmd, const std::map<std::string, std::string> &texts, size_t first,
                       size_t step, int out)
{
    for (size_t i = first; i < cmd.files.size(); i += step) {
        const std::string &file = cmd.files[i];
        // What the parent writes on standard output for the file, and what
        // it writes to the -o file.
        MemoryStream standardOutput, dumpFile;
        WorkerOutput w;
        auto given = texts.find(file);
        if (file == "-" && given == texts.end()) {
            // The parent could not read it, and says why; what is left of
            // it is not read again.
            w.result.name = kStandardInputName;
            w.result.failed = true;
            w.result.failure = "cannot read the standard input";
        } else if (!standardOutput.file() || !dumpFile.file()) {
            w.result.name = file;
            w.result.failed = true;
            w.result.failure = "'" + file + "' not compiled: no memory for its output";
        } else {
            // Without an output file, dumps share the stream of the standard output and so keep
            // their order among the other text.
            MemoryStream &dumps = cmd.output.empty() ? standardOutput : dumpFile;
            // The callback notes how much has been written to the dump stream when it is called.
            // graphAt is therefore an offset into standardOutput without an output file, and into
            // dumps with one.
            FileOutputs outputs{standardOutput.file(), dumps.file(), [&] { w.graphAt = dumps.Size(); }};
            w.result = CompileFile(cmd, file, given == texts.end() ? nullptr : &given->second, outputs);
            w.standardOutput = standardOutput.Take();
            if (!cmd.output.empty())
                w.dumps = dumpFile.Take();
        }
        std::string payload = Encode(w);
        Writer h;
        // This header is the 8 bytes that TakeRecords expects: the file's index, then the
        // payload's length.
        h.U32(static_cast<uint32_t>(i));
        h.U32(static_cast<uint32_t>(payload.size()));
        if (!WriteAll(out, h.Text()) || !WriteAll(out, payload))
            _exit(1);
    }
    _exit(0);
}

// ---- The parent's side ----

struct Worker {
    // -1 when no process was started; such a worker is not waited for.
    pid_t pid = -1;
    // The read end of the pipe, or -1 when it is not open; such a worker is not polled.
    int fd = -1;
    std::string buffer;
};

// Takes the complete records out of a worker's buffer.
void TakeRecords(Worker &w, std::map<size_t, std::string> &ready)
{
    for (;;) {
        if (w.buffer.size() < 8)
            return;
        Reader header(w.buffer);
        size_t index = header.U32();
        size_t length = header.U32();
        // The record is not complete yet; its bytes stay in the buffer until later reads bring the
        // rest.
        if (w.buffer.size() < 8 + length)
            return;
        ready[index] = w.buffer.substr(8, length);
        w.buffer.erase(0, 8 + length);
    }
}

}  // namespace

// Calls done once for each file, in the order of cmd.files, whatever order the workers finish in.
// Workers are forked first, records are then gathered from the pipes until all are closed, and
// files still without a result are reported as failed.
void CompileInWorkers(const Command &cmd, const std::map<std::string, std::string> &texts,
                      const std::function<void(size_t, WorkerOutput &)> &done)
{
    // No more workers than files: 8 jobs for 3 files start 3.
    size_t count = std::min<size_t>(static_cast<size_t>(cmd.jobs), cmd.files.size());
    std::vector<Worker> workers(count);
    // Output still buffered would be copied into each child by fork and could appear more than
    // once.
    std::fflush(nullptr);
    for (size_t k = 0; k < count; ++k) {
        int fds[2];
        // Fewer workers then run, but each keeps the step of count, so the files of those not
        // started are not taken over: if the third of 3 is missing, files 2, 5, 8 are reported at
        // the end.
        if (pipe(fds) != 0)
            break;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // The child inherits the read ends of earlier workers; kept open, they would stop
            // those workers from noticing that the parent had gone.
            for (size_t j = 0; j < k; ++j)
                close(workers[j].fd);
            Work(cmd, texts, k, count, fds[1]);
        }
        // The parent must give up its write end, or the read below would never see the end of the
        // data; later workers would inherit it too.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        workers[k].pid = pid;
        workers[k].fd = fds[0];
    }

    std::map<size_t, std::string> ready;
    size_t next = 0;
    // Passes on results as long as the next one in order is there: if file 2 arrives before file
    // 1, it waits in ready.
    auto handOn = [&] {
        for (auto it = ready.find(next); it != ready.end(); it = ready.find(next)) {
            WorkerOutput w;
            if (!Decode(it->second, w)) {
                // Drops what a failed Decode had already filled in.
                w = WorkerOutput{};
                w.result.name = cmd.files[next];
                w.result.failed = true;
                w.result.failure = "'" + cmd.files[next] + "': the worker sent a damaged result";
            }
            ready.erase(it);
            done(next++, w);
        }
    };
    for (;;) {
        // Built anew each round, so closed pipes drop out; polled[k] is the worker that belongs to
        // polls[k].
        std::vector<pollfd> polls;
        std::vector<Worker *> polled;
        for (Worker &w : workers)
            if (w.fd >= 0) {
                polls.push_back({w.fd, POLLIN, 0});
                polled.push_back(&w);
            }
        if (polls.empty())
            break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (size_t k = 0; k < polls.size(); ++k) {
            // A hang-up can come while data is still in the pipe, so it leads to a read too, and
            // only a read of 0 bytes ends the worker.
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Worker &w = *polled[k];
            char chunk[65536];
            ssize_t n = read(w.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            // An incomplete record left in the buffer is never taken, so its file falls to the
            // last loop.
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                continue;
            }
            w.buffer.append(chunk, static_cast<size_t>(n));
            TakeRecords(w, ready);
        }
        handOn();
    }
    // Waiting comes after reading: a worker blocked on a full pipe could not end while the parent
    // waited for it.
    for (Worker &w : workers)
        if (w.pid > 0)
            waitpid(w.pid, nullptr, 0);
    handOn();
    // A worker that ended before it sent a file's result (or could not be
    // started): that file is reported, not lost.
    while (next < cmd.files.size()) {
        // Results behind a gap are still used: if file 3 is lost and 4 arrived, 3 is reported
        // first, then 4 is handed on from here.
        if (ready.count(next)) {
            handOn();
            continue;
        }
        WorkerOutput w;
        w.result.name = cmd.files[next] == "-" ? kStandardInputName : cmd.files[next];
        w.result.failed = true;
        w.result.failure = "'" + cmd.files[next] + "' not compiled: its worker process ended unexpectedly";
        done(next++, w);
    }
}

}  // namespace cli
