<html>
<head>
<meta charset="utf-8">
<title>Learning Guides</title>
<style>
body { font-family: sans-serif; font-size: 10pt; margin: 12px; }
h1 { font-size: 14pt; color: #1f3a68; }
h2 { font-size: 11pt; color: #1f3a68; border-bottom: 1px solid #9fb3d1; margin-top: 14px; }
p.guide { margin: 4px 0 8px 12px; }
span.description { color: #444444; }
</style>
</head>
<body>
<h1>Learning Guides</h1>
<p>Step-by-step guides to the workspace, its projects and the instruments on the boards.</p>
