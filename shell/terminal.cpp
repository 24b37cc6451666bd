#include "shell/terminal.h"

#include <QStringDecoder>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <vector>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace wardlyn::shell {

void printLine(const QString &text, bool error)
{
    std::FILE *out = error ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void wipe(QString &secret)
{
    // Only a text that shares its buffer with no other can be overwritten.
    if (!secret.isEmpty() && secret.isDetached())
        sodium_memzero(secret.data(), size_t(secret.size()) * sizeof(QChar));
    secret.clear();
}

void wipe(QByteArray &secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

namespace {

// A growing buffer that overwrites what it leaves behind.
class SecretBuffer
{
public:
    ~SecretBuffer() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    void append(char c)
    {
        if (m_size == m_bytes.size()) {
            std::vector<char> larger(m_bytes.size() * 2 + 64);
            std::copy(m_bytes.begin(), m_bytes.end(), larger.begin());
            sodium_memzero(m_bytes.data(), m_bytes.size());
            m_bytes.swap(larger);
        }
        m_bytes[m_size++] = c;
    }
    void dropLast() { m_bytes[--m_size] = 0; }
    bool endsWith(char c) const { return m_size > 0 && m_bytes[m_size - 1] == c; }
    // The line as text; empty, with *undecodable set, when its bytes are no
    // UTF-8 (a mistaken character would make a password nobody can type).
    QString text(bool *undecodable) const
    {
        // Stateless: a sequence cut short at the end of the line is an error,
        // not the start of more to come.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString decoded = utf8.decode(QByteArrayView(m_bytes.data(), qsizetype(m_size)));
        const bool bad = utf8.hasError();
        if (undecodable)
            *undecodable = bad;
        if (bad)
            wipe(decoded);
        return decoded;
    }

private:
    std::vector<char> m_bytes;
    size_t m_size = 0;
};

#ifdef Q_OS_UNIX

// The terminal's state before the prompt turned the echo off; the signal
// handlers put it back before the signal takes its usual course.
termios savedTerminal{};
volatile std::sig_atomic_t echoIsOff = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousActions[std::size(kEndingSignals)];

void restoreEcho()
{
    if (echoIsOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoIsOff = 0;
    }
}

void onSignalAtPrompt(int signal)
{
    restoreEcho();
    const char newline = '\n';
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, &newline, 1);
    // Then the signal takes its own course: the end of the program.
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        if (kEndingSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    ::raise(signal);
}

// Turns the echo off for its lifetime, on a terminal only.
class QuietTerminal
{
public:
    QuietTerminal()
    {
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return;
        struct sigaction action = {};
        action.sa_handler = onSignalAtPrompt;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
            // A signal the program was started to ignore stays ignored.
            if (previousActions[i].sa_handler != SIG_IGN)
                ::sigaction(kEndingSignals[i], &action, nullptr);
        }
        m_active = true;
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        echoIsOff = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~QuietTerminal()
    {
        if (!m_active)
            return;
        restoreEcho();
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
        std::fputc('\n', stderr);
    }
    QuietTerminal(const QuietTerminal &) = delete;
    QuietTerminal &operator=(const QuietTerminal &) = delete;

private:
    bool m_active = false;
};

// One byte of standard input, read past the C library's buffers so that no
// copy of the typed line stays in them; false at the end of input.
bool readByte(char *c)
{
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, c, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

#else

struct QuietTerminal
{
};

bool readByte(char *c)
{
    const int got = std::fgetc(stdin);
    if (got == EOF)
        return false;
    *c = char(got);
    return true;
}

#endif

} // namespace

std::optional<QString> readSecret(const QString &prompt, bool *undecodable)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    SecretBuffer line;
    bool got = false;
    {
        QuietTerminal quiet;
        char c = 0;
        while (readByte(&c)) {
            got = true;
            if (c == '\n')
                break;
            line.append(c);
        }
    }
    if (!got)
        return std::nullopt;
    if (line.endsWith('\r'))
        line.dropLast();
    return line.text(undecodable);
}

} // namespace wardlyn::shell
