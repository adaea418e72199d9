#!/usr/bin/env python3
"""A one-connection HTTPS server on 127.0.0.1 with a self-signed certificate.

Prints its port, takes one connection, then prints whether a request came through it:
"request: <its first line>" when the client sent one over TLS (it trusted the certificate),
else "no request: ..." with how the connection ended. A client may finish the handshake and
only then hang up, so the handshake alone says nothing. Gives up after ten seconds without
a client.
"""
import socket
import ssl
import sys


def main():
    certificate, key = sys.argv[1], sys.argv[2]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    with socket.create_server(("127.0.0.1", 0)) as listener:
        listener.settimeout(10)
        print(listener.getsockname()[1], flush=True)
        connection, _ = listener.accept()
        connection.settimeout(10)
        try:
            with context.wrap_socket(connection, server_side=True) as tls:
                request = tls.recv(65536)
                if not request:
                    print("no request: the client hung up after the handshake", flush=True)
                    return
                tls.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nserved")
                first_line = request.split(b"\r\n", 1)[0].decode("latin-1")
                print(f"request: {first_line}", flush=True)
        except (ssl.SSLError, OSError) as error:
            print(f"no request: {error}", flush=True)


main()
